#pragma once
// Scene objects and their components, owned by the running Runtime.
//
// Lifecycle of a component: Awake once, when its object is first active in the hierarchy
// (after the whole template or scene is built when created by one); OnEnable/OnDisable
// whenever it becomes or stops being enabled and active in the hierarchy; Start once,
// before its first Update; Update every frame while enabled and active; OnDestroy when
// its object (or the component) is destroyed at the end of the frame.
//
// Pointers to objects and components stay valid until the end of the frame in which they
// are destroyed. Keep a WeakRef where a reference may outlive its target.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Sequence.h"

namespace echogrid::engine {

class SceneObject;

namespace detail {
struct Lifecycle;
}

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *object_; }
    const std::string& name() const;  // the object's name

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, awake and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // Runs the sequence at once up to its first wait. Refused (empty handle, warning) when
    // the object is inactive or being destroyed. Sequences stop by themselves when the
    // object is deactivated or destroyed, or the component destroyed; not when the
    // component is merely disabled.
    SequenceHandle StartSequence(Sequence sequence);
    // Returns false when the handle is not a running sequence of this component.
    bool StopSequence(SequenceHandle handle);
    void StopAllSequences();

    const std::shared_ptr<const void>& lifetimeToken() const { return lifetime_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend struct detail::Lifecycle;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable called without its OnDisable yet
    bool destroying_ = false;
    std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
};

class SceneObject {
public:
    using Builder = std::function<void(SceneObject&)>;

    // A reusable recipe for an object tree: the builder names nothing; the root gets `name`.
    struct Template {
        std::string name;
        Builder build;
    };

    // A new active object, at the root or under `parent`. Returns null (and logs) without a Runtime.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Builds an object tree, then awakes it: every component sees the whole tree in Awake.
    static SceneObject* Instantiate(const Template& recipe, SceneObject* parent = nullptr);
    static SceneObject* Instantiate(std::string name, const Builder& build, SceneObject* parent = nullptr);
    // The first object active in the hierarchy with this name, or null.
    static SceneObject* Find(std::string_view name);
    // Root objects of the runtime, in creation order (empty without a Runtime).
    static std::vector<SceneObject*> Roots();
    // Every component of type T in the runtime, depth first from each root.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> found;
        for (SceneObject* root : Roots()) root->CollectInChildren<T>(found, includeInactive);
        return found;
    }

    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* parent() const { return parent_; }
    // Moves the object (null: to the root). Refused when it would make a cycle.
    bool SetParent(SceneObject* parent);
    SceneObject* root();
    std::size_t childCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t index) const;  // null when out of range
    std::vector<SceneObject*> children() const;
    // A direct child with this name (active or not), or null.
    SceneObject* FindChild(std::string_view name) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto found = GetComponentsInChildren<T>(includeInactive);
        return found.empty() ? nullptr : found.front();
    }
    // This object or its nearest ancestor that has one, or null.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }

    // Destroy was asked; the object goes at the end of the frame.
    bool isDestroying() const { return destroying_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    const std::shared_ptr<const void>& lifetimeToken() const { return lifetime_; }

private:
    friend struct detail::Lifecycle;
    explicit SceneObject(std::string name) : name_(std::move(name)) {}

    void AttachComponent(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(found, includeInactive);
    }

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

// Deferred to the end of the frame: OnDisable then OnDestroy, children included. Null is ignored.
void Destroy(SceneObject* object);
void Destroy(Component* component);

// A reference that turns null once its object or component has been freed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) : target_(target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) alive_ = target->lifetimeToken();
    }
    T* Get() const { return alive_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace echogrid::engine
