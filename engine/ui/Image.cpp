/*
 * Holds what an image shows: a sprite name, or a shape with its radius and stroke. One name table
 * serves lookups in both directions, and SetSprite uses it to tell shape names from sprite names.
 */
#include "engine/ui/Image.h"

#include <array>
#include <utility>

#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
namespace {
constexpr std::array<std::pair<ShapeKind, const char*>, 8> kShapeNames{{
    {ShapeKind::Rect, "rect"},
    {ShapeKind::RoundedRect, "rounded"},
    {ShapeKind::RoundedOutline, "rounded_outline"},
    {ShapeKind::Circle, "circle"},
    {ShapeKind::Star, "star"},
    {ShapeKind::Check, "check"},
    {ShapeKind::Cross, "cross"},
    {ShapeKind::Underline, "underline"},
}};

}  // namespace

// The match is exact, including case; an unlisted name gives nullopt, which SetSprite takes to
// mean a sprite.
std::optional<ShapeKind> ShapeKindFromName(std::string_view name) {
    for (const auto& [kind, text] : kShapeNames)
        if (name == text) return kind;
    return std::nullopt;
}

const char* ToString(ShapeKind kind) {
    for (const auto& [k, text] : kShapeNames)
        if (k == kind) return text;
    return "unknown";
}

void Image::SetSprite(std::string name) {
    // The sprite name is cleared so that the shape shows. For a real sprite name, shape_ keeps its
    // earlier value.
    if (auto shape = ShapeKindFromName(name)) {
        AssignDrawn(sprite_, std::string());
        AssignDrawn(shape_, *shape);
        return;
    }
    AssignDrawn(sprite_, std::move(name));
}

void Image::SetShape(ShapeKind kind) { AssignDrawn(shape_, kind); }
void Image::SetCornerRadius(float radius) { AssignDrawn(cornerRadius_, radius); }
void Image::SetThickness(float value) { AssignDrawn(thickness_, value); }
void Image::SetPreserveAspect(bool value) { AssignDrawn(preserveAspect_, value); }

}  // namespace echogrid::engine::ui
