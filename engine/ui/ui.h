// Screen-space UI: rectangles placed on the screen by anchors, images and
// shapes, text from a baked font, buttons, and page groups that switch which
// pages show. The UI builds a draw list of quads each frame; the renderer
// (engine/render) draws it, and RasterizeForTest draws it on the CPU for
// tests and screenshots without a GPU.
//
// Units: pixels counted from the bottom-left corner of the screen, x right,
// y up. Offsets, sizes, corner radii and font sizes are given in reference
// pixels: pixels of a 540 x 960 reference screen, multiplied by the screen
// scale on the real screen (see UiScaleMode).
//
// Hierarchy: the UI tree is the transform tree of the scene objects. An
// element is placed in the rectangle of the nearest ancestor object that has
// a UiElement (the screen for roots). Objects without an element in between
// pass their parent's rectangle through. An object's first UiElement is the
// one its children are placed in; further elements on the same object are
// placed like it and drawn after it.
//
// Order: roots in the order their elements were made, then depth first:
// parents before children, siblings in transform child order. Later in that
// order is drawn on top and is hit first by presses.
//
// Visibility follows the object's active flag (active in hierarchy). A
// disabled element draws nothing of its own and takes no presses; its
// children still show.
//
// The frame: at the Input stage, right after input polling, the UiSystem
// first advances the page groups' tweens by the unscaled frame time (UI keeps
// animating while the game is paused with time scale 0), then handles the
// pointer. BuildDrawList is called by the renderer when it draws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace engine {

class UiSystem;
class UiFont;

// ------------------------------------------------------------------ basics

// Where an element hangs in its parent's rectangle. Stretch fills it.
enum class UiAnchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight, Stretch };

// How the screen scale (screen pixels per reference pixel) is chosen:
//   MatchWidth   screen width / reference width
//   MatchHeight  screen height / reference height
//   Smaller      the smaller of the two (default): the whole reference
//                layout fits on any screen; on a wider or taller screen the
//                elements keep their size and anchors spread them out.
enum class UiScaleMode { MatchWidth, MatchHeight, Smaller };

struct UiRect {
    Vec2 min{0, 0}, max{0, 0};  // pixels from the bottom-left

    Vec2 Size() const { return max - min; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    // min inclusive, max exclusive.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// Where an element ended up, and what it hands down to its children.
struct UiPlacement {
    UiRect rect;
    float scale = 1;  // screen pixels per reference pixel, times the scale multipliers down to here
    float alpha = 1;  // [0, 1], the product of the alphas down to here
    float shade = 1;  // [0, 1], multiplies rgb: dimmed and held buttons, down to their children
};

// Quad shape codes (UiQuad::shape).
enum class UiShape {
    Rectangle = 0,
    RoundedRectangle = 1,  // UiQuad::param: corner radius, pixels
    Circle = 2,            // ellipse inscribed in the quad; UiQuad::param: ring width, pixels (0 solid)
};

// One rectangle of the draw list. A renderer draws it as
//     colour * texel(uv) * coverage
// blended over what is below by its alpha. uv runs linearly from uvMin at
// `min` to uvMax at `max` (v = 0 at the bottom, like the textures' rows);
// texture 0 samples as opaque white. For a pixel centre p, with c the quad's
// centre and h its half size, coverage is:
//   Rectangle         1
//   RoundedRectangle  r = min(param, h.x, h.y); q = |p - c| - (h - r);
//                     d = length(max(q, 0)) + min(max(q.x, q.y), 0) - r;
//                     clamp(0.5 - d, 0, 1)
//   Circle            k = min(h.x, h.y); e = length((p - c) / h) * k;
//                     clamp(k - e + 0.5, 0, 1), times, when param > 0,
//                     clamp(e - (k - param) + 0.5, 0, 1)
// times, when radialFill < 1, 1 where the angle of p about c, clockwise from
// straight up, is at most radialFill * 360 degrees, else 0.
// RasterizeForTest is the reference for these rules.
struct UiQuad {
    Vec2 min, max;  // pixels from the bottom-left
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    Color color;      // straight (not premultiplied) alpha
    int texture = 0;  // 0: plain colour; else an id from UiTextureStore
    int shape = 0;    // UiShape
    float param = 0;  // see UiShape
    float radialFill = 1;  // [0, 1] of the turn kept, clockwise from straight up
};

// ------------------------------------------------------------------ textures

// An RGBA8 picture: rows from the bottom (row 0 is v = 0), width*height*4 bytes.
struct UiTexture {
    int id = 0;
    int width = 0, height = 0;  // pixels
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 1;  // goes up with every change: upload again when it moved
};

// The UI's textures on the CPU (the font atlases, the game's sprites), for
// the renderer to upload. Ids start at 1 and are never reused.
class UiTextureStore {
public:
    int Add(int width, int height, std::vector<std::uint8_t> rgba);
    // Replaces the contents and size of a texture. False for an unknown id.
    bool Replace(int id, int width, int height, std::vector<std::uint8_t> rgba);
    void Remove(int id);
    // The texture, or null.
    const UiTexture* Find(int id) const;
    const std::map<int, UiTexture>& All() const { return textures_; }
    // Goes up with every Add, Replace and Remove.
    std::uint64_t version() const { return version_; }

private:
    std::map<int, UiTexture> textures_;
    int nextId_ = 1;
    std::uint64_t version_ = 0;
};

// Draws a draw list on the CPU, following the UiQuad rules with bilinear
// texture sampling. Returns RGBA rows from the top (ready for a PNG, like
// Renderer::ReadPixels), width*height*4 bytes, over the clear colour. Over
// a clear colour that is not opaque the rgb comes out premultiplied by alpha.
std::vector<std::uint8_t> RasterizeForTest(const std::vector<UiQuad>& drawList, const UiTextureStore& textures,
                                           int width, int height, Color clear = {0, 0, 0, 0});

// ------------------------------------------------------------------ assets

struct Ui {
    // The folder holding the UI's assets (fonts/DejaVuSans-Bold.ttf). Once set,
    // only this folder is looked in; empty goes back to searching: the
    // TUMBLEROLL_ASSETS environment variable, assets/ next to the executable
    // or one folder above it, assets/ in the working directory, and the
    // source tree's assets/.
    static void SetAssetRoot(std::filesystem::path folder);
    static const std::filesystem::path& AssetRoot();
    // The first existing `root / relative` of the search, or empty; lookedIn
    // (if given) gets the folders tried, for error messages.
    static std::filesystem::path FindAsset(const std::filesystem::path& relative,
                                           std::vector<std::filesystem::path>* lookedIn = nullptr);
};

// ------------------------------------------------------------------ elements

// A rectangle of the UI on a scene object. Draws nothing itself: a container
// that places and fades its children.
class UiElement : public Behaviour {
public:
    UiElement();

    UiAnchor anchor = UiAnchor::Centre;
    // Reference pixels (x right, y up) from the anchor point to the pivot.
    Vec2 offset{0, 0};
    // Reference pixels. With Stretch it is added to the parent's size:
    // {0, 0} fills the parent, {-40, -40} leaves a 20-pixel margin all round.
    Vec2 size{100, 100};
    // The point of the element's own rect ([0, 1] each way) that sits on the
    // anchor point plus offset, and about which `scale` grows it. Unset: the
    // anchor's own point (TopLeft: (0, 1), Centre and Stretch: (0.5, 0.5)),
    // so an element at a corner with no offset sits inside that corner.
    std::optional<Vec2> pivot;
    float alpha = 1;  // [0, 1], multiplies down the hierarchy
    float scale = 1;  // size multiplier about the pivot, passes down to children (pop tweens)
    // Takes presses so that elements under it do not (a backdrop behind a
    // page). Buttons always take presses.
    bool catchesPresses = false;

    // Shown: active itself and all its parents.
    bool visible() const;
    // The rect as drawn now, pixels from the bottom-left.
    UiRect ScreenRect() const;
    // The rect, scale, alpha and shade as drawn now.
    UiPlacement Placement() const;
    // The element this one is placed in, or null for a root.
    UiElement* ParentElement() const;

    // -------------------------------------------- used by the UiSystem
    // This element's placement inside its parent's.
    UiPlacement PlaceIn(const UiPlacement& parent) const;
    // Appends this element's own quads (not its children's), back to front.
    virtual void AddQuads(const UiPlacement& placed, UiSystem& ui, std::vector<UiQuad>& out);
    // Multiplies rgb of this element and its children (1: unchanged).
    virtual float Shade() const { return 1; }
    virtual bool TakesPresses() const { return catchesPresses; }
    // Order of making, for the order of roots.
    std::uint64_t creationOrder() const { return creationOrder_; }

    // Subclasses that override Created call this.
    void Created() override;

private:
    std::uint64_t creationOrder_;
};

// How much of an image shows.
enum class UiFill {
    None,
    Horizontal,  // from the left edge
    Vertical,    // from the bottom edge
    Radial,      // clockwise from straight up
};

// A coloured rectangle, rounded rectangle or circle, optionally textured with
// a sprite from the UiTextureStore, optionally filled in part.
class UiImage : public UiElement {
public:
    Color color{1, 1, 1, 1};
    UiShape shape = UiShape::Rectangle;
    float cornerRadius = 16;  // reference pixels, RoundedRectangle
    float ringWidth = 0;      // reference pixels, Circle: 0 solid, else a ring this wide
    int texture = 0;          // UiTextureStore id, 0 for none
    Vec2 uvMin{0, 0}, uvMax{1, 1};  // the part of the texture shown
    UiFill fillMethod = UiFill::None;
    // [0, 1] part shown. Horizontal and vertical fills cut the quad, so a
    // rounded or round shape keeps its rounded end at the fill's edge.
    float fillAmount = 1;

    void AddQuads(const UiPlacement& placed, UiSystem& ui, std::vector<UiQuad>& out) override;
};

enum class UiTextAlign { Left, Centre, Right };

// Text in its rect: lines split at '\n', aligned horizontally by `align`,
// the block centred vertically on the capital letters' height. Text that
// does not fit runs over the rect. UTF-8; letters the font lacks show as '?'.
// The font is DejaVu Sans Bold, baked with stb_truetype into atlases of a
// few pixel sizes; each text uses the smallest atlas at least as large as it
// is drawn.
class UiText : public UiElement {
public:
    std::string text;
    float fontSize = 32;  // reference pixels from the lowest descender to the highest ascender
    Color color{1, 1, 1, 1};
    UiTextAlign align = UiTextAlign::Centre;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;  // reference pixels

    // Width of the widest line as drawn now, pixels (0 without a font).
    float MeasureWidth();

    void AddQuads(const UiPlacement& placed, UiSystem& ui, std::vector<UiQuad>& out) override;
};

// An image that raises onPress when pressed: the pointer goes down on the
// button and comes up on it again (the topmost element under the pointer
// decides; dragging off before release cancels). While held it draws a
// little darker; when not interactable it draws dimmed and does nothing.
// Children (a label, an icon) take the button's shade and do not block it.
class UiButton : public UiImage {
public:
    bool interactable = true;
    Event onPress;
    // The name of the operation bound to onPress ("OnPressStartGame"), so that
    // scripts and tools can find the button by what it does.
    std::string handler;

    // Replaces the handlers with one operation of a behaviour.
    template <class T>
    void SetOnPress(T* target, void (T::*operation)()) {
        onPress.Clear();
        onPress.Add(target, operation);
    }
    // The same, naming the operation: SetOnPress(ui, &UIController::OnPressStartGame, "OnPressStartGame").
    template <class T>
    void SetOnPress(T* target, void (T::*operation)(), std::string handlerName) {
        SetOnPress(target, operation);
        handler = std::move(handlerName);
    }
    // Raises onPress if interactable (also for keys the game maps to it).
    void Press();
    // The pointer went down on it, is still down and over it.
    bool held() const { return held_; }

    float Shade() const override;
    bool TakesPresses() const override { return true; }

private:
    friend class UiSystem;
    bool held_ = false;
};

// ------------------------------------------------------------------ pages

enum class UiEase {
    Linear,
    Out,  // fast start, slow end
    Pop,  // Out with a small overshoot of the scale
};

// An entrance of one element: alpha and scale go from the from-values to
// the to-values over the duration.
struct PageTween {
    Ref<UiElement> element;
    float duration = 0.25f;  // seconds of unscaled time
    float fromAlpha = 1, toAlpha = 1;
    float fromScale = 1, toScale = 1;
    UiEase ease = UiEase::Out;

    static PageTween FadeIn(UiElement& element, float seconds = 0.25f);
    // Grows from 0.6 with an overshoot while fading in.
    static PageTween PopIn(UiElement& element, float seconds = 0.3f);
};

// One named state of a page group: the pages (objects) it shows and hides,
// and the entrances played as it starts. Pages in neither list stay as they are.
struct PageState {
    std::string name;
    std::vector<Ref<SceneObject>> show;
    std::vector<Ref<SceneObject>> hide;
    std::vector<PageTween> tweens;
};

// Switches the pages of a screen (start, playing, revive, win, lose).
// Play hides, then shows, then starts the entrances: each element jumps to
// its from-values at once and reaches its to-values after `duration` seconds
// of unscaled frame time, advanced at the Input stage from the next frame
// on. Starting a state first finishes the entrances still running.
class PageGroup : public Behaviour {
public:
    // A state of the same name is replaced.
    void AddState(PageState state);
    bool HasState(std::string_view name) const;
    // Switches to the state. An unknown name logs one error line and
    // changes nothing. Returns whether it switched.
    bool Play(std::string_view state);
    // The state last played, empty before the first.
    const std::string& CurrentState() const { return current_; }
    bool tweening() const { return !running_.empty(); }

    // Advances the entrances by seconds (the UiSystem calls this).
    void Advance(float seconds);
    void Created() override;

private:
    struct Running {
        PageTween tween;
        float time = 0;  // seconds
    };
    static void Apply(const PageTween& tween, float t);
    void FinishRunning();

    std::vector<PageState> states_;
    std::vector<Running> running_;
    std::string current_;
};

// ------------------------------------------------------------------ system

// The UI of a world: placement, presses, page tweens, the draw list and the
// textures. Made on first use by world.Subsystem<UiSystem>().
class UiSystem : public WorldSubsystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    Vec2 referenceSize{540, 960};  // reference pixels
    UiScaleMode scaleMode = UiScaleMode::Smaller;

    // Screen pixels per reference pixel, from the screen size in world.input().
    float ScreenScale() const;
    // The whole screen as the roots' parent.
    UiPlacement ScreenPlacement() const;

    // Clears out and fills it with the quads of every shown element, back to front.
    void BuildDrawList(std::vector<UiQuad>& out);
    UiTextureStore& textures() { return textures_; }
    const UiTextureStore& textures() const { return textures_; }
    // The UI font, loaded on first use; null (after one error line) when the
    // font file is missing.
    UiFont* Font();

    // A press went down on an element that takes presses and the pointer is
    // still held: the game should not treat it as a steering touch.
    bool pointerCaptured() const { return captured_; }

    // Shown elements with their placements, back to front (draw order).
    struct Placed {
        UiElement* element;
        UiPlacement placement;
    };
    std::vector<Placed> Collect() const;

    // The button a press at this point (pixels from the bottom-left) would
    // reach: the topmost shown element that takes presses there, or the
    // button it is part of. Null when that element is no button (a backdrop)
    // or nothing takes presses there.
    UiButton* ButtonAt(Vec2 point) const;

    // Whether a player could press the button bound to `handler` now: shown,
    // enabled and interactable, and not covered all over by other elements
    // that take presses. Several buttons may share a handler; one that can be
    // pressed wins.
    enum class PressVerdict { Pressable, NoSuchButton, Hidden, NotInteractable, Covered };
    struct PressCheck {
        PressVerdict verdict = PressVerdict::NoSuchButton;
        UiButton* button = nullptr;  // the button looked at, if any
        Vec2 point{0, 0};            // where to press it (Pressable only)
    };
    PressCheck CheckPress(std::string_view handler) const;
    // "pressable", "no such button", "hidden", "not interactable", "covered".
    static std::string_view NameOf(PressVerdict verdict);

    // -------------------------------------------- used by the elements
    void Register(UiElement& element);
    void Register(PageGroup& group);

private:
    void Visit(SceneObject& object, const UiPlacement& parent, std::vector<Placed>& out) const;
    static UiButton* ButtonAt(const std::vector<Placed>& shown, Vec2 point);
    void HandleInput(float dt);
    void HandlePointer();

    World& world_;
    int hook_;
    UiTextureStore textures_;
    std::unique_ptr<UiFont> font_;
    bool fontTried_ = false;
    std::vector<Ref<UiElement>> elements_;
    std::vector<Ref<PageGroup>> groups_;
    Ref<UiButton> pressed_;  // went down on it, waiting for the release
    bool captured_ = false;
};

}  // namespace engine
