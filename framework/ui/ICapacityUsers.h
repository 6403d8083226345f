#pragma once
// Components inside a view that use sorting orders or depth above their
// window's base tell the window through these (UIWindow::onUseSortCapacity /
// onUsePlaneCapacity); a window's capacities only grow that way.
namespace Zu::Vantor::Quib {

class ISortCapacityUser {
public:
    virtual ~ISortCapacityUser() = default;
    // Sorting orders used above the window's base.
    virtual int GetUsedSortCapacity() const = 0;

protected:
    ISortCapacityUser() = default;
    ISortCapacityUser(const ISortCapacityUser&) = default;
    ISortCapacityUser& operator=(const ISortCapacityUser&) = default;
};

class IPlaneCapacityUser {
public:
    virtual ~IPlaneCapacityUser() = default;
    // Depth (local z units) used below the window's plane.
    virtual float GetUsedPlaneCapacity() const = 0;

protected:
    IPlaneCapacityUser() = default;
    IPlaneCapacityUser(const IPlaneCapacityUser&) = default;
    IPlaneCapacityUser& operator=(const IPlaneCapacityUser&) = default;
};

}  // namespace Zu::Vantor::Quib
