#pragma once
// UIWindowContainer: the ordered windows of one branch node (a layer or a
// window), index 0 first (lowest sorting order, deepest plane).
//
// Layout (kept by AppendWindow, RemoveWindow, ChangeWindowIndex and the
// capacity notifications), for the windows W0, W1, ... of one container:
//   span(W)  = W.sortCapacity + W's own container sortCapacity   (orders)
//   dspan(W) = W.planeCapacity + W's own container planeCapacity (depth)
//   base(W0) = the layer's base, or owner window's base + its sortCapacity
//   base(Wi) = base(Wi-1) + span(Wi-1)
//   z(W0)    = 0 in a layer, or -owner window's planeCapacity
//   z(Wi)    = z(Wi-1) - dspan(Wi-1)
// The container's own capacities are at least the sums and never shrink; a
// growth travels up container by container to the layer, which re-bases the
// following layers of the same sorting layer (UIRoot).
//
// Ownership: owned by its branch node; holds handles to its windows, which
// the engine owns. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace Zu::Vantor::Quib {

class UIBranchNode;
class UILayer;
class UIRoot;
class UIWindow;

class UIWindowContainer {
public:
    using WindowList = std::vector<Kiva::Ref<UIWindow>>;

    UIBranchNode* owner() const;
    UIBranchNode* parentOwner() const;
    UIWindowContainer* parentContainer() const;
    UILayer* uiLayer() const;
    UIRoot* uiRoot() const;
    int sortCapacity() const { return _sortCapacity; }
    float planeCapacity() const { return _planeCapacity; }
    // Framework: a negative value is refused with an error; a value
    // approximately equal to the current one changes nothing.
    void SetPlaneCapacity(float value);
    // Created (room for 4) on first read.
    WindowList& childWindows();
    bool hasChildList() const { return _childWindows != nullptr; }
    std::string ToString() const;

    // Queries ------------------------------------------------------------------
    // "*" counts every entry, destroyed ones too; a name counts live windows.
    int NumberOfWindows(std::string_view windowName) const;
    bool HasAnyWindow(std::string_view windowName) const;
    // Negative counts from the end; the entry itself (null when destroyed).
    UIWindow* GetWindowAtIndex(int windowIndex) const;
    // "*": GetWindowAtIndex; a name: among its live windows, counted from the
    // first (0, 1, ...) or from the last (-1, -2, ...).
    UIWindow* GetWindow(std::string_view windowName, int atIndex) const;
    bool ContainsWindow(const UIWindow* window) const;
    // Appends to `list`: every entry for "*" (null for a destroyed one), else
    // the live windows of the name.
    std::vector<UIWindow*>& GetWindowList(std::string_view windowName, std::vector<UIWindow*>& list) const;
    UIWindow* GetLastChildWindow() const;
    // Removes missing and uninitialised entries (logged); the number removed.
    int CheckAllInvalidChildWindows();

    // Framework: lifecycle -----------------------------------------------------
    void Init(UIBranchNode* owner);
    void Release();

    // Framework: layout ----------------------------------------------------------
    bool AppendWindow(UIWindow* window);
    bool RemoveWindow(UIWindow* window, bool trimLayer);
    bool ChangeWindowIndex(UIWindow* toMoveWindow, int windowIndex);
    void onChildSortCapacity(UIWindow* theWindow);
    void onChildPlaneCapacity(UIWindow* theWindow);
    void notifyParentSortCapacity();
    void notifyParentPlaneCapacity();
    void notifyChildrenSortOrderBaseChanged(int newSortOrderBase);
    // Copies capacities without notifying (a recycled window's template values).
    void CopyCapacitiesFrom(const UIWindowContainer& other);

private:
    void SetSortCapacity(int value);

    Kiva::Ref<UIBranchNode> _owner;
    int _sortCapacity = 0;
    float _planeCapacity = 0.0f;
    std::unique_ptr<WindowList> _childWindows;
};

// Sort and depth spans of a window, its own container included.
int SortSpanOf(UIWindow* window);
float PlaneSpanOf(UIWindow* window);
// The window's depth: the z of its transform's local position.
float DepthOf(UIWindow* window);
void SetDepth(UIWindow* window, float z);
// |a - b| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
bool Approximately(float a, float b);

}  // namespace Zu::Vantor::Quib
