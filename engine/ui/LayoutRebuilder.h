#pragma once
// LayoutRebuilder: marks rect transforms whose layout must be recomputed and
// recomputes them.
//
// MarkLayoutForRebuild(rt) finds the outermost layout controller chain above
// `rt` (the topmost ancestor that is a layout group, with every object in
// between one too) and queues it; the layout phase rebuilds every queued root
// once per frame, before the graphics rebuild. ForceRebuildLayoutImmediate
// rebuilds one subtree at once. A rebuild computes sizes bottom-up
// (horizontal, then vertical: children's min/preferred/flexible sizes), then
// sets them top-down (layout groups place children, content size fitters
// size themselves). Main thread only.

namespace Kiva {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rt);
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
    // Rebuilds every queued root (the layout phase calls it).
    static void RebuildQueued();
    // True while a rebuild runs (marks made then are queued for the next pass).
    static bool isRebuilding();
    static void Clear();
};

}  // namespace Kiva
