#pragma once
// Asset references in scene and template files: a field written as
//   {"asset": "Assets/ABAsset/UI/UIViewConfig.asset"}
// names a catalogue key. Install() makes the file reader resolve such fields
// by loading the key from the asset catalogue at once (while the file is
// read); the loaded assets stay for the run (or until the catalogue is
// reset). A key the catalogue cannot load is the file's error. Main thread only.
namespace Zu::Vantor::AASystem {

class AssetReferences {
public:
    static void Install();
    // Gives back every asset loaded this way (tests, shutdown).
    static void ReleaseAll();
};

}  // namespace Zu::Vantor::AASystem
