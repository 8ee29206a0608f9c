#pragma once
// Base of single-instance scene services (CRTP: class AudioManager : public Singleton<AudioManager>).
// Instance() never creates or searches: it is null until an object has registered.
// Registration (in Awake by default, or called from an explicit Init) makes the object
// survive scene loads; a second object of the same class destroys itself, logs
// "An instance of this singleton already exists." and its creation step stops there.
//
//   void Awake() override {
//       if (!RegisterSingleton()) return;
//       ... own creation step ...
//   }
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

namespace echogrid::engine {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() { return instance_; }
    static void SetInstance(T* instance) {
        instance_ = instance;
        owner_ = instance;
    }

    // Clears the slot even when a derived OnDestroy forgets to call ours.
    ~Singleton() override { Forget(); }

protected:
    // True when this object is (now) the registered instance; false for a duplicate,
    // which is then being destroyed.
    bool RegisterSingleton() {
        T* self = static_cast<T*>(this);
        if (instance_ != nullptr && instance_ != self) {
            Log::Error("An instance of this singleton already exists.");
            Destroy(&sceneObject());
            return false;
        }
        SetInstance(self);
        SceneManager::DontDestroyOnLoad(&sceneObject());
        return true;
    }

    void Awake() override { RegisterSingleton(); }
    void OnDestroy() override { Forget(); }

private:
    void Forget() {
        if (owner_ == this) SetInstance(nullptr);
    }

    static inline T* instance_ = nullptr;
    static inline const Component* owner_ = nullptr;  // compared in the destructor, where T is gone
};

}  // namespace echogrid::engine
