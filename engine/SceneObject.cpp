/*
 * Implements the object tree and the calls made on components, leaving callbacks and destruction
 * to Lifecycle. Each object is owned by one vector, its parent's children_ or the runtime's roots,
 * and parent_ must match that vector. New components on active objects wake at once, or at the
 * outermost EndBuild while a build is open. SetActive and SetParent change the tree first and then
 * let HierarchyChanged send the callbacks.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/detail/RuntimeState.h"

namespace echogrid::engine {

using detail::Lifecycle;

const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Lifecycle::Refresh(this);
}

// Reads activeInHierarchy() and not live_, so a disabled component may still start sequences.
SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!object_->activeInHierarchy() || object_->isDestroying() || destroying_) {
        Log::Warning("Sequence not started: object '" + object_->name() + "' is inactive or being destroyed.");
        return {};
    }
    return Lifecycle::Start(this, std::move(sequence));
}

bool Component::StopSequence(SequenceHandle handle) {
    detail::SequenceTask* task = Lifecycle::Find(handle.id);
    // The owner test keeps a component from stopping another's sequence; a task already done or
    // stopping counts as not running.
    if (task == nullptr || task->owner != this || task->done || task->stopRequested) return false;
    Lifecycle::Stop(*task);
    return true;
}

void Component::StopAllSequences() { Lifecycle::StopOwnedBy(this); }

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    Runtime::State* state = Lifecycle::State();
    if (state == nullptr) {
        Log::Error("Scene object '" + name + "' not created: no Runtime is running.");
        return nullptr;
    }
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject* raw = owned.get();
    if (parent != nullptr) {
        raw->parent_ = parent;
        // activeSelf_ starts true, so the parent's state alone decides. Under an inactive parent,
        // components added here get no Awake until the object becomes active.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        state->roots.push_back(std::move(owned));
    }
    if (Lifecycle::Building()) state->builtObjects.emplace_back(raw);
    return raw;
}

SceneObject* SceneObject::Instantiate(const Template& recipe, SceneObject* parent) {
    return Instantiate(recipe.name, recipe.build, parent);
}

SceneObject* SceneObject::Instantiate(std::string name, const Builder& build, SceneObject* parent) {
    // Create logs and returns null here, so past this line object is not null when build
    // dereferences it.
    if (Lifecycle::State() == nullptr) return Create(std::move(name), parent);
    Lifecycle::BeginBuild();
    SceneObject* object = Create(std::move(name), parent);
    if (build) Lifecycle::Guard(nullptr, "a template builder", [&] { build(*object); });
    // Wakes the tree if this is the outermost build; in a nested one, object is returned before
    // its Awake calls.
    Lifecycle::EndBuild();
    return object;
}

namespace {

SceneObject* FindDeep(SceneObject* o, std::string_view name) {
    // Ends the search of this branch: descendants of an inactive object are inactive too.
    if (!o->activeInHierarchy() || o->isDestroying()) return nullptr;
    if (o->name() == name) return o;
    for (std::size_t i = 0; i < o->childCount(); ++i)
        if (SceneObject* found = FindDeep(o->GetChild(i), name)) return found;
    return nullptr;
}

}  // namespace

SceneObject* SceneObject::Find(std::string_view name) {
    Runtime::State* state = Lifecycle::State();
    if (state == nullptr) return nullptr;
    for (const auto& root : state->roots)
        if (SceneObject* found = FindDeep(root.get(), name)) return found;
    return nullptr;
}

std::vector<SceneObject*> SceneObject::Roots() {
    std::vector<SceneObject*> list;
    if (Runtime::State* state = Lifecycle::State()) {
        list.reserve(state->roots.size());
        for (const auto& root : state->roots) list.push_back(root.get());
    }
    return list;
}

SceneObject::~SceneObject() = default;

// Under an inactive parent only activeSelf_ changes: SetActive(true) there sends no callback until
// the parent becomes active.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Lifecycle::HierarchyChanged(this);
}

bool SceneObject::SetParent(SceneObject* newParent) {
    if (newParent == parent_) return true;
    // Walks up from the new parent; meeting this object means the move would close a cycle. A null
    // newParent skips the loop.
    for (SceneObject* p = newParent; p != nullptr; p = p->parent_) {
        if (p == this) {
            Log::Error("Scene object '" + name_ + "' cannot become a child of itself or of its descendant.");
            return false;
        }
    }
    auto* from = Lifecycle::Container(this);
    if (from == nullptr) return false;
    auto it = std::find_if(from->begin(), from->end(), [this](const auto& p) { return p.get() == this; });
    if (it == from->end()) return false;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from->erase(it);
    parent_ = newParent;
    // Called again because parent_ now selects the new owner.
    auto* to = Lifecycle::Container(this);
    to->push_back(std::move(owned));
    // The new parent may differ in activity, so flags and callbacks are brought up to date.
    Lifecycle::HierarchyChanged(this);
    return true;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_ != nullptr) o = o->parent_;
    return o;
}

SceneObject* SceneObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> list;
    list.reserve(children_.size());
    for (const auto& c : children_) list.push_back(c.get());
    return list;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // object_ is null until here, so a component's constructor cannot use name() or sceneObject().
    raw->object_ = this;
    components_.push_back(std::move(component));
    if (Lifecycle::Building()) {
        // Listed even if the object existed before the build, so that EndBuild also wakes a
        // component added to an older object.
        if (Runtime::State* state = Lifecycle::State()) state->builtObjects.emplace_back(this);
        return;
    }
    Lifecycle::AwakeAndRefresh(raw);
}

void Destroy(SceneObject* object) {
    if (object != nullptr) Lifecycle::MarkDestroy(object);
}

void Destroy(Component* component) {
    if (component != nullptr) Lifecycle::MarkDestroy(component);
}

}  // namespace echogrid::engine
