#pragma once
// AsyncOperation: the base of every asynchronous engine operation (scene
// loads, asset loads, resource requests). Routines and tasks can wait for one.
//
// `completed` fires once, on the main thread, when the operation finishes;
// an operation never completes inside the call that started it.
#include "engine/Delegate.h"

namespace Kiva {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    int priority = 0;
    // Scene loads: while false the load waits at progress 0.9.
    bool allowSceneActivation = true;

    Event<AsyncOperation*> completed;

    // Producer side.
    void SetProgress(float p) { progress_ = p; }
    void Complete() {
        if (done_) return;
        done_ = true;
        progress_ = 1.0f;
        completed.Invoke(this);
    }

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

}  // namespace Kiva
