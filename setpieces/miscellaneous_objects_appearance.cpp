/*
 * Decides at creation, from the stored level number, whether the bonus objects get a chance to
 * appear. Inside the band a sequence draws the chance, waits, activates one object and reports it
 * as shown. Outside the band the component's own object is switched off and reported as hidden. A
 * lost draw reports nothing.
 */
#include "setpieces/miscellaneous_objects_appearance.h"

#include "camera/camera_manager.h"
#include "engine/storage/storage.h"
#include "setpieces/scenery_tracking.h"

namespace {

std::string NameOf(const engine::Ref<engine::SceneObject>& o) { return o ? o->name : std::string(); }

}  // namespace

void MiscellaneousObjectsAppearance::Created() {
    int L = world().Subsystem<engine::StoredSettings>().GetInt("levelDisplayer", 0);
    // Both ends count: with 0 and 8, levels 0 to 8 qualify.
    if (minimumLevel <= L && L <= maximumLevel) {
        StartSequence(Appearance());
        return;
    }
    object().SetActive(false);
    if (!miscellaneousObjects.empty()) TrackSceneryDesignEvent(NameOf(miscellaneousObjects[0]) + "_hidden");
}

engine::Sequence MiscellaneousObjectsAppearance::Appearance() {
    // The upper bound is left out of the draw, so a randomness of 1 can only give 0 and the
    // objects appear each time, while 4 gives one chance in four.
    if (engine::Random::Range(0, randomness) != 0) co_return;
    if (miscellaneousObjects.empty()) co_return;
    if (randomizeObject) {
        int i = engine::Random::Range(0, static_cast<int>(miscellaneousObjects.size()));
        co_await engine::Seconds{activationDelayTime};
        engine::Ref<engine::SceneObject>& chosen = miscellaneousObjects[static_cast<std::size_t>(i)];
        if (chosen) chosen->SetActive(true);
        TrackSceneryDesignEvent(NameOf(chosen) + "_shown");
        co_return;
    }
    co_await engine::Seconds{activationDelayTime};
    engine::Ref<engine::SceneObject>& first = miscellaneousObjects[0];
    if (first) first->SetActive(true);
    TrackSceneryDesignEvent(NameOf(first) + "_shown");
    // The random branch has returned by now, so the shake goes only with the first object.
    if (enableCameraShake) CallAfter(shakeCameraDelay, &MiscellaneousObjectsAppearance::ShakeCamera);
}

void MiscellaneousObjectsAppearance::ShakeCamera() {
    if (CameraManager* cameras = CameraManager::instance.get())
        cameras->ShakeVirtualCamera(0.5f, cameras->impulseSource.get());
}
