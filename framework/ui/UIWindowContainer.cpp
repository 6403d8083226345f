/*
 * Places the windows of one branch node end to end in sorting order and depth, and keeps list
 * position, window index, base and depth in step. Init creates the list, and AppendWindow refuses
 * to work without one. Appending places a window after the last one, then the two onChild methods
 * shift later windows and sum the spans. When a sum outgrows the stored capacity, the notifyParent
 * methods repeat this one level up, ending at UIRoot. New bases travel the other way, through
 * notifyChildrenSortOrderBaseChanged.
 */
#include "framework/ui/UIWindowContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

// Span helpers -------------------------------------------------------------------

int SortSpanOf(UIWindow* w) { return w->sortCapacity() + w->GetWindowContainer()->sortCapacity(); }
float PlaneSpanOf(UIWindow* w) { return w->planeCapacity() + w->GetWindowContainer()->planeCapacity(); }
float DepthOf(UIWindow* w) { return w->GetTransform()->localPosition().z; }

// Writes z alone and keeps x and y, so stacking a window in depth does not move it on the plane.
void SetDepth(UIWindow* w, float z) {
    Kiva::Transform* xf = w->GetTransform();
    Kiva::Vector3 p = xf->localPosition();
    p.z = z;
    xf->SetLocalPosition(p);
}

// The tolerance scales with the larger value: 1000000 and 1000000.5 count as equal, 1 and 1.5 do
// not. The tiny floor matters at zero, where the scaled tolerance is 0 and the strict comparison
// would call two zeros different.
bool Approximately(float a, float b) {
    return std::fabs(a - b) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8.0f);
}

// Links ----------------------------------------------------------------------------

UIBranchNode* UIWindowContainer::owner() const { return _owner.Get(); }

UIBranchNode* UIWindowContainer::parentOwner() const {
    UIBranchNode* o = owner();
    return o ? o->parentBranchNode() : nullptr;
}

// Null when the owner is gone or has no parent node. The notifyParent methods take that null as
// the sign to report to UIRoot instead.
UIWindowContainer* UIWindowContainer::parentContainer() const {
    UIBranchNode* p = parentOwner();
    return p ? p->GetWindowContainer() : nullptr;
}

UILayer* UIWindowContainer::uiLayer() const {
    UIBranchNode* o = owner();
    return o ? o->uiLayer() : nullptr;
}

UIRoot* UIWindowContainer::uiRoot() const {
    UIBranchNode* o = owner();
    return o ? o->uiRoot() : nullptr;
}

UIWindowContainer::WindowList& UIWindowContainer::childWindows() {
    if (!_childWindows) {
        _childWindows = std::make_unique<WindowList>();
        _childWindows->reserve(4);
    }
    return *_childWindows;
}

// The inner call builds the owner part first, so a UIWindow named Bag gives
// "UIWindowContainer([UIWindow]Bag)".
std::string UIWindowContainer::ToString() const {
    UIBranchNode* o = owner();
    if (!o) return "UIWindowContainer(Null)";
    const std::string typeName = o->Class() ? o->Class()->name : std::string("UIBranchNode");
    return Kiva::FormatIndexed("UIWindowContainer({0})", Kiva::FormatIndexed("[{0}]{1}", typeName, o->GetFixName()));
}

// Queries --------------------------------------------------------------------------

int UIWindowContainer::NumberOfWindows(std::string_view windowName) const {
    if (!_childWindows) return 0;
    if (windowName == "*") return static_cast<int>(_childWindows->size());
    int n = 0;
    for (const auto& w : *_childWindows)
        if (w.IsAlive() && w->GetFixName() == windowName) ++n;
    return n;
}

// Unlike NumberOfWindows, "*" needs a live window here: a list holding just one destroyed entry
// counts 1 there but gives false here.
bool UIWindowContainer::HasAnyWindow(std::string_view windowName) const {
    if (!_childWindows || windowName.empty()) return false;
    for (const auto& w : *_childWindows)
        if (w.IsAlive() && (windowName == "*" || w->GetFixName() == windowName)) return true;
    return false;
}

UIWindow* UIWindowContainer::GetWindowAtIndex(int windowIndex) const {
    if (!_childWindows || _childWindows->empty()) return nullptr;
    const int count = static_cast<int>(_childWindows->size());
    // With three entries, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is refused by the
    // range check.
    const int i = windowIndex < 0 ? count + windowIndex : windowIndex;
    if (i < 0 || i >= count) return nullptr;
    // The entry itself; a destroyed one reads as null (never a dangling pointer).
    return (*_childWindows)[static_cast<std::size_t>(i)].Get();
}

UIWindow* UIWindowContainer::GetWindow(std::string_view windowName, int atIndex) const {
    if (!_childWindows || windowName.empty()) return nullptr;
    if (windowName == "*") return GetWindowAtIndex(atIndex);
    const WindowList& list = *_childWindows;
    // The counter moves only on live windows of the right name, because it stands last in the &&
    // chain. For atIndex -2 the backward walk starts at -1: the first match compares -1 and steps
    // to -2, and the second match is returned.
    if (atIndex >= 0) {
        int seen = 0;
        for (const auto& w : list)
            if (w.IsAlive() && w->GetFixName() == windowName && seen++ == atIndex) return w.Get();
    } else {
        int seen = -1;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->IsAlive() && (*it)->GetFixName() == windowName && seen-- == atIndex) return it->Get();
    }
    return nullptr;
}

// A missing argument is refused first. Destroyed entries read as null, so a null argument would
// otherwise match one of them.
bool UIWindowContainer::ContainsWindow(const UIWindow* window) const {
    if (!_childWindows || Kiva::IsMissing(window)) return false;
    for (auto it = _childWindows->rbegin(); it != _childWindows->rend(); ++it)
        if (it->Get() == window) return true;
    return false;
}

std::vector<UIWindow*>& UIWindowContainer::GetWindowList(std::string_view windowName, std::vector<UIWindow*>& list) const {
    if (!_childWindows) return list;
    for (const auto& w : *_childWindows) {
        if (windowName == "*")
            list.push_back(w.Get());
        else if (w.IsAlive() && w->GetFixName() == windowName)
            list.push_back(w.Get());
    }
    return list;
}

UIWindow* UIWindowContainer::GetLastChildWindow() const {
    if (!_childWindows || _childWindows->empty()) return nullptr;
    return _childWindows->back().Get();
}

// Walks from the back so that an erase does not shift entries still to be visited. Only list
// positions are repaired: bases and depths of the remaining windows stay as they were, leaving a
// gap where the removed entry was.
int UIWindowContainer::CheckAllInvalidChildWindows() {
    if (!_childWindows) return 0;
    int removed = 0;
    WindowList& list = *_childWindows;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        UIWindow* w = list[static_cast<std::size_t>(i)].Get();
        if (w && w->initPhase() != 0) continue;
        Kiva::Log::Error(Kiva::FormatIndexed("{0} Check INVALID ChildWindow:{1} at Index:{2}. Remove It.", ToString(),
                                             w ? w->ToString() : std::string("NULL"), i),
                         owner());
        list.erase(list.begin() + i);
        ++removed;
    }
    // Like RemoveWindow, the entries keep their index equal to their position.
    if (removed > 0)
        for (int q = 0; q < static_cast<int>(list.size()); ++q) {
            UIWindow* w = list[static_cast<std::size_t>(q)].Get();
            w->SetWindowIndexField(q);
            w->callWindowIndex(q);
        }
    return removed;
}

// Lifecycle ----------------------------------------------------------------------------

void UIWindowContainer::Init(UIBranchNode* ownerNode) {
    // Going through childWindows() creates the list on first use; a reused list loses its
    // destroyed entries. Capacities are left alone.
    _owner = ownerNode;
    std::erase_if(childWindows(), [](const Kiva::Ref<UIWindow>& w) { return !w.IsAlive(); });
}

// Drops the handles without destroying the windows. The list object and both capacities survive,
// so a reused container starts from its old capacities unless CopyCapacitiesFrom replaces them.
void UIWindowContainer::Release() {
    _owner = nullptr;
    if (_childWindows) _childWindows->clear();
}

// This is the one way a sort capacity can get smaller, since SetSortCapacity is called only with a
// sum above the current value.
void UIWindowContainer::CopyCapacitiesFrom(const UIWindowContainer& other) {
    _sortCapacity = other._sortCapacity;
    _planeCapacity = other._planeCapacity;
}

// Capacities -----------------------------------------------------------------------------

void UIWindowContainer::SetSortCapacity(int value) {
    // Equal values stop here, so the parent is notified only on a real change and the upward chain
    // ends as soon as a level has enough room.
    if (value == _sortCapacity) return;
    if (value <= 0) {
        Kiva::Log::Error(Kiva::FormatIndexed("SortCapacity:{0} is NOT Greater than 0.", value), owner());
        return;
    }
    // Stored before notifying: the parent's onChildSortCapacity reads this capacity back through
    // SortSpanOf and would otherwise lay out with the old span.
    _sortCapacity = value;
    notifyParentSortCapacity();
}

void UIWindowContainer::SetPlaneCapacity(float value) {
    if (value < 0.0f) {
        Kiva::Log::Error(Kiva::FormatIndexed("PlaneCapacity:{0} is NOT Greater than 0.", value), owner());
        return;
    }
    // The approximate test keeps float rounding in the summed depths from setting off a new round
    // of parent layout.
    if (Approximately(value, _planeCapacity)) return;
    _planeCapacity = value;
    notifyParentPlaneCapacity();
}

void UIWindowContainer::notifyParentSortCapacity() {
    if (UIWindowContainer* parent = parentContainer()) {
        // The parent lists this container's owner as one of its windows, so the owner is the entry
        // whose span has grown. Windows after it are moved and the parent's own sum is checked in
        // turn.
        parent->onChildSortCapacity(dynamic_cast<UIWindow*>(owner()));
    } else if (UIRoot* root = uiRoot()) {
        root->onUILayerSortOrderCapacity(uiLayer());
    }
}

void UIWindowContainer::notifyParentPlaneCapacity() {
    if (UIWindowContainer* parent = parentContainer()) {
        parent->onChildPlaneCapacity(dynamic_cast<UIWindow*>(owner()));
    } else if (UIRoot* root = uiRoot()) {
        root->onUILayerPlaneCapacity(uiLayer());
    }
}

// Layout ---------------------------------------------------------------------------------

bool UIWindowContainer::AppendWindow(UIWindow* window) {
    if (!_childWindows || Kiva::IsMissing(window)) return false;
    WindowList& list = *_childWindows;
    // Read before the new entry goes in; afterwards back() would be the window being placed. The
    // owner window matters only for a first child, which has no predecessor to follow.
    UIWindow* last = list.empty() ? nullptr : list.back().Get();
    UIWindow* ownerWindow = last ? nullptr : dynamic_cast<UIWindow*>(owner());
    if (ContainsWindow(window)) return false;
    list.emplace_back(window);
    window->SetWindowIndexField(static_cast<int>(list.size()) - 1);

    if (window->GetWindowContainer() != this) {
        // The newcomer takes this owner as its parent and the owner's cached layer and root, so it
        // belongs to the same branch before its base and depth are set.
        window->SetCachedParentBranchNode(owner());
        if (UIBranchNode* o = owner()) {
            window->SetCachedUILayer(o->cachedUILayer());
            window->SetCachedUIRoot(o->cachedUIRoot());
        }
    }
    UILayer* layer = uiLayer();
    if (Kiva::Canvas* c = window->canvas(); c && layer) {
        Toolkit::SetOverrideSorting(c, layer->overrideSorting());
        Toolkit::SetSortingLayerID(c, layer->sortLayerID());
    }

    // Example: a last window with base 100, own capacity 10 and container capacity 15 spans 25, so
    // the new one starts at 125. As first child of an owner window with base 100 and capacity 10
    // it starts at 110, just past the owner's own orders.
    int base;
    if (last)
        base = last->sortOrderBase() + SortSpanOf(last);
    else if (ownerWindow)
        base = ownerWindow->sortOrderBase() + ownerWindow->sortCapacity();
    else
        base = layer ? layer->sortOrderBase() : 0;
    window->SetSortOrderBase(base);

    // Depth runs towards negative z: after a window at -10 with a plane span of 20, the next sits
    // at -30. A first child uses only the owner's capacity, not its z, because the position is
    // local.
    float depth;
    if (last)
        depth = DepthOf(last) - PlaneSpanOf(last);
    else if (ownerWindow)
        depth = -ownerWindow->planeCapacity();
    else
        depth = 0.0f;
    SetDepth(window, depth);

    // Run last, since both read the base and depth just set and count the new window in their
    // sums, which may enlarge this container and its ancestors.
    onChildSortCapacity(window);
    onChildPlaneCapacity(window);
    return true;
}

// Windows before theWindow keep their bases, and those after it are packed behind it. With spans
// 10, 20, 5 from base 100, growing the first to 14 moves the others from 110 and 130 to 114 and
// 134, and the sum becomes 39. If theWindow is not in the list, nothing moves and only the sum is
// checked.
void UIWindowContainer::onChildSortCapacity(UIWindow* theWindow) {
    if (!_childWindows || !uiLayer()) return;
    bool met = false;
    int runningBase = 0;
    int sum = 0;
    for (const auto& ref : *_childWindows) {
        UIWindow* w = ref.Get();
        if (!w) continue;
        const int s = SortSpanOf(w);
        if (met) {
            w->SetSortOrderBase(runningBase);
            runningBase += s;
        } else if (w == theWindow) {
            met = true;
            runningBase = w->sortOrderBase() + s;
        }
        sum += s;
    }
    // Capacity only grows here. Room freed by a closed window stays reserved, so the parent need
    // not be laid out again.
    if (_sortCapacity < sum) SetSortCapacity(sum);
}

// The depth counterpart of onChildSortCapacity; it needs no layer. The running depth starts at
// theWindow's own z and drops by each span, so every later live window lands directly behind the
// spans before it.
void UIWindowContainer::onChildPlaneCapacity(UIWindow* theWindow) {
    if (!_childWindows) return;
    bool met = false;
    float runningDepth = 0.0f;
    float sum = 0.0f;
    for (const auto& ref : *_childWindows) {
        UIWindow* w = ref.Get();
        if (!w) continue;
        const float d = PlaneSpanOf(w);
        if (!met && w == theWindow) {
            met = true;
            runningDepth = DepthOf(w);
        } else if (met) {
            SetDepth(w, runningDepth);
        }
        sum += d;
        if (met) runningDepth -= d;
    }
    float scaleZ = 1.0f;
    if (UIBranchNode* o = owner()) scaleZ = o->GetTransform()->localScale().z;
    // Child depths are local to the owner, so the sum is scaled by its local z scale: 30 at scale
    // 0.5 needs 15. The clamp turns a negative scale into 0, which SetPlaneCapacity accepts.
    const float needed = std::max(sum * scaleZ, 0.0f);
    if (_planeCapacity < needed) SetPlaneCapacity(needed);
}

// The argument is the base for the first live child itself, so a caller with an owner window must
// already have added that window's own capacity.
void UIWindowContainer::notifyChildrenSortOrderBaseChanged(int newSortOrderBase) {
    if (!_childWindows || _childWindows->empty()) return;
    int running = newSortOrderBase;
    // A copy: a re-based window may re-lay containers that share nothing with
    // this list, but its hooks may also close windows.
    const WindowList snapshot = *_childWindows;
    for (const auto& ref : snapshot) {
        // The copied handles still notice destruction: a window destroyed by an earlier hook reads
        // as null, is skipped and takes up no orders.
        UIWindow* w = ref.Get();
        if (!w) continue;
        w->SetSortOrderBase(running);
        running += SortSpanOf(w);
    }
}

// With trimLayer the gap is closed: taking a window of span 20 out of bases 100, 110, 130 moves
// the last to 110, and its z rises by the removed plane span. Without it the others keep base and
// depth, and only the indices close up.
bool UIWindowContainer::RemoveWindow(UIWindow* window, bool trimLayer) {
    if (!_childWindows || Kiva::IsMissing(window) || window == owner()) return false;
    WindowList& list = *_childWindows;
    int p = -1;
    if (trimLayer) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (list[static_cast<std::size_t>(i)].Get() == window) {
                p = i;
                break;
            }
        if (p < 0) return false;
        // Both spans are taken before the later windows move, and each of them shifts by the same
        // amount, so existing distances between them are kept.
        const float d = PlaneSpanOf(window);
        const int s = SortSpanOf(window);
        for (std::size_t i = static_cast<std::size_t>(p) + 1; i < list.size(); ++i) {
            UIWindow* w = list[i].Get();
            if (!w) continue;
            SetDepth(w, DepthOf(w) + d);
            if (s != 0) w->SetSortOrderBase(w->sortOrderBase() - s);
        }
    } else {
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
            if (list[static_cast<std::size_t>(i)].Get() == window) {
                p = i;
                break;
            }
        if (p < 0) return false;
    }
    window->SetWindowIndexField(UIWindow::InvalidWindowIndex);
    list.erase(list.begin() + p);
    window->SetCachedParentBranchNode(nullptr);
    // Entries before p did not move, so numbering restarts at the slot the erase has just
    // refilled.
    for (int q = p; q < static_cast<int>(list.size()); ++q) {
        UIWindow* w = list[static_cast<std::size_t>(q)].Get();
        if (!w) continue;
        w->SetWindowIndexField(q);
        w->callWindowIndex(q);
    }
    if (trimLayer) {
        // The window has already left the list, so these calls find no match and move nothing;
        // they only compare the remaining sums with the capacities.
        onChildSortCapacity(window);
        onChildPlaneCapacity(window);
    }
    return true;
}

// Moves a window to another slot and shifts only the windows between the old and the new place.
// False means no move, including when the window is already there. The clean-up of invalid entries
// happens even if the move is then refused.
bool UIWindowContainer::ChangeWindowIndex(UIWindow* toMoveWindow, int windowIndex) {
    if (windowIndex == UIWindow::InvalidWindowIndex || Kiva::IsMissing(toMoveWindow)) return false;
    if (toMoveWindow->GetWindowContainer()->parentContainer() != this) return false;
    CheckAllInvalidChildWindows();
    WindowList& list = childWindows();
    const int count = static_cast<int>(list.size());
    // The position is read after the clean-up: the window's index field may
    // name a slot that an invalid entry in front of it has just vacated.
    int o = -1;
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)].Get() == toMoveWindow) {
            o = i;
            break;
        }
    if (o < 0 || o >= count) {
        Kiva::Log::Error(Kiva::FormatIndexed("Can not Change Window:{0} Index:{1}. Old WindowIndex:{2} is INVALID.",
                                             toMoveWindow->ToString(), windowIndex, toMoveWindow->windowIndex()),
                         owner());
        return false;
    }
    // Counted after the clean-up, so -1 means the last remaining window: with three left it
    // becomes 2, and -4 becomes -1 and is refused.
    int n = windowIndex < 0 ? windowIndex + count : windowIndex;
    if (n < 0 || n >= count) {
        Kiva::Log::Error(Kiva::FormatIndexed("Can not Change Window:{0} Index:{1}. New WindowIndex is INVALID.",
                                             toMoveWindow->ToString(), windowIndex),
                         owner());
        return false;
    }
    if (n == o) return false;
    const int lo = std::min(o, n), hi = std::max(o, n);
    // The move also copies a sibling index from the target, which has meaning only among children
    // of one transform. Checking the whole range before the first write means a refusal leaves
    // order, bases and depths untouched.
    Kiva::Transform* parentXF = toMoveWindow->GetTransform()->parent();
    for (int i = lo; i <= hi; ++i) {
        UIWindow* w = list[static_cast<std::size_t>(i)].Get();
        if (w && w->GetTransform()->parent() != parentXF) {
            Kiva::Log::Error(Kiva::FormatIndexed("Can not Change Window:{0} Index:{1}. Not all of child windows has the SAME parent:{2}",
                                                 toMoveWindow->ToString(), windowIndex,
                                                 TransformExt::GetPathInHierarchy(parentXF).value_or("")),
                             owner());
            return false;
        }
    }
    // Target, sibling index, spans and the moving handle are all taken before the shift, because
    // the loops below overwrite list slots and the moving window's old slot goes first.
    Kiva::Ref<UIWindow> target = list[static_cast<std::size_t>(n)];
    UIWindow* T = target.Get();
    const int k = T ? T->GetTransform()->siblingIndex() : toMoveWindow->GetTransform()->siblingIndex();
    const int s = SortSpanOf(toMoveWindow);
    const float d = PlaneSpanOf(toMoveWindow);
    Kiva::Ref<UIWindow> moving = list[static_cast<std::size_t>(o)];
    int newBase = toMoveWindow->sortOrderBase();
    float newDepth = DepthOf(toMoveWindow);
    // Moving forward: the windows between make room by the moved spans, and the newcomer takes the
    // place the target had. With spans 10, 20, 5 at 100, 110, 130, moving the last to index 0
    // shifts the others to 105 and 115, and 105 - 5 gives it 100. Walking down from o - 1 copies
    // each entry before its slot is overwritten.
    if (n < o) {
        for (int i = o - 1; i >= n; --i) {
            Kiva::Ref<UIWindow> entry = list[static_cast<std::size_t>(i)];
            if (UIWindow* w = entry.Get()) {
                SetDepth(w, DepthOf(w) - d);
                if (s != 0) w->SetSortOrderBase(w->sortOrderBase() + s);
            }
            list[static_cast<std::size_t>(i) + 1] = entry;
        }
        if (T) {
            newDepth = DepthOf(T) + d;
            newBase = T->sortOrderBase() - s;
        }
    } else {
        // Moving back: the windows between close the gap, then the moved one goes behind the
        // target. In the same example, moving the first to index 2 shifts the others to 100 and
        // 120, and 120 + 5 gives it 125.
        for (int i = o + 1; i <= n; ++i) {
            Kiva::Ref<UIWindow> entry = list[static_cast<std::size_t>(i)];
            if (UIWindow* w = entry.Get()) {
                SetDepth(w, DepthOf(w) + d);
                if (s != 0) w->SetSortOrderBase(w->sortOrderBase() - s);
            }
            list[static_cast<std::size_t>(i) - 1] = entry;
        }
        if (T) {
            newDepth = DepthOf(T) - PlaneSpanOf(T);
            newBase = T->sortOrderBase() + SortSpanOf(T);
        }
    }
    SetDepth(toMoveWindow, newDepth);
    toMoveWindow->SetSortOrderBase(newBase);
    list[static_cast<std::size_t>(n)] = moving;
    toMoveWindow->GetTransform()->SetSiblingIndex(k);
    // Slots outside lo to hi kept their window. The index callbacks run once the list, bases,
    // depths and sibling order are final, so they see the finished move.
    for (int i = lo; i <= hi; ++i) {
        if (UIWindow* w = list[static_cast<std::size_t>(i)].Get()) {
            w->SetWindowIndexField(i);
            w->callWindowIndex(i);
        }
    }
    return true;
}

}  // namespace Zu::Vantor::Quib
