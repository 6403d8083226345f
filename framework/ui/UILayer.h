#pragma once
// UILayer: one named layer of the window tree ("Bottom", "Normal", "Top",
// "Tutorial", "Tip" in the game), a direct child of the root. Its canvas
// carries the layer's camera, override-sorting flag, sorting layer and
// sorting-order base; its plane distance places it in depth.
//
// The starting values of the camera, flags, sorting-layer id, plane distance
// and sort-order base are fields set on the layer object in the scene.
// Main thread only.
#include <string>

#include "framework/ui/UIBranchNode.h"

namespace Zu::Vantor::Quib {

class UILayer : public UIBranchNode {
public:
    static void RegisterComponent();

    // The layer object's name: the layer name used everywhere.
    std::string GetFixName() const override;

    Kiva::Camera* uiCamera();
    // Framework: stores the camera and makes it the canvas's world camera.
    void SetUICamera(Kiva::Camera* camera);
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value);
    int sortLayerID() const { return _sortLayerID; }
    void SetSortLayerID(int id);
    // The engine's name of sortLayerID; writing an unknown name changes nothing.
    std::string sortLayerName() const;
    void SetSortLayerName(const std::string& name);
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float value);

    void Init() override;
    // Framework: pools the inactive windows and views found under the layer.
    void RecycleChildrenInstances();
    std::string ToString();

    // Scene-set starting values.
    Kiva::Ref<Kiva::Camera> _uiCamera;
    bool _overrideSorting = false;
    int _sortLayerID = 0;
    float _planeDistance = 0.0f;
    // Files may name the sorting layer instead of its id; a known name
    // replaces _sortLayerID when the layer initialises.
    std::string _sortLayerName;

protected:
    virtual void onSortLayerIDChanged(int id);
    virtual void onPlaneDistanceChanged(float value);
};

}  // namespace Zu::Vantor::Quib
