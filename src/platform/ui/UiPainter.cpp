/*
 * Draws the UI by recording every visible widget into ImGui's background draw list, then handing
 * the result to UiGpu. Each draw() first settles the glyph size and frees old textures, then
 * records world labels and widgets in paint order, and finally maps the vertices into the game's
 * area of the framebuffer. Widget helpers share the screen size, the clock and two scratch vectors
 * held in Impl, so those are set before recording starts. Sprites are uploaded the first time a
 * widget asks for them, in the middle of recording, so the GL context must be current throughout.
 */
#include "platform/ui/UiPainter.h"

#include "platform/render/Gl.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageGeometry.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGpu.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldText.h"

namespace rollway {
namespace {


// `alpha` scales only the colour's own alpha. Channels are clamped before rounding, so tints above
// 1 saturate instead of wrapping; 0.5 becomes 128.
ImU32 colourOf(const Colour& c, float alpha = 1) {
    auto b = [](float f) { return int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

Colour times(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Unknown names fall back to horizontal.
FillMethod methodOf(const std::string& s) {
    if (s == "vertical") return FillMethod::Vertical;
    if (s == "radial") return FillMethod::Radial;
    return FillMethod::Horizontal;
}

// An empty or unknown name takes the method's default: left for horizontal, bottom for vertical
// and radial. A known name passes through even if it does not suit the method.
FillOrigin originOf(const std::string& s, FillMethod m) {
    if (s == "left") return FillOrigin::Left;
    if (s == "right") return FillOrigin::Right;
    if (s == "top") return FillOrigin::Top;
    if (s == "bottom") return FillOrigin::Bottom;
    return m == FillMethod::Horizontal ? FillOrigin::Left : FillOrigin::Bottom;
}

}  // namespace

// Everything the painter keeps between frames, with the helpers that record one widget each. The
// helpers need an ImGui frame under way and `screen` set for it.
struct UiPainter::Impl {
    ImGuiContext* context = nullptr;
    // Owns the atlas that the ImGui context only points to, so it has to outlive the context.
    BakedFonts fonts;
    GLuint fontTexture = 0;
    std::unique_ptr<UiGpu> gpu;
    SpriteLibrary sprites;
    // A sprite as drawn: its texture and what the geometry needs of it.
    struct Picture {
        GLuint texture = 0;
        int width = 0, height = 0;
        // In units that image() multiplies by the widget's scale; a negative sliceUnits becomes a
        // huge screen size there instead.
        float sliceFraction = 0, sliceUnits = 0;
        std::uint64_t drawn = 0;   // the frame it was last drawn in
    };
    std::map<std::string, Picture, std::less<>> pictures;
    std::uint64_t frame = 0;
    std::uint64_t changedAt = 0;   // the last frame drawn before a scene change; 0: none pending
    // One white pixel, bound for images without a sprite so that their colour shows unchanged.
    GLuint white = 0;
    std::vector<UiVertex> triangles;
    // A line points into the text passed to breakLines and owns nothing, so it is good only while
    // that text is unchanged and until the next call.
    struct Line { const char* begin; const char* end; float width; };
    std::vector<Line> lines;
    Vec2 screen;
    double seconds = 0;

    explicit Impl(std::filesystem::path dir) : sprites(std::move(dir)) {}

    // UI coordinates run up from the bottom and ImGui's run down: on a screen 1080 high, y 1000
    // becomes 80. A rectangle's top left is therefore (min.x, max.y).
    float flipY(float y) const { return screen.y - y; }
    ImVec2 im(Vec2 p) const { return {p.x, flipY(p.y)}; }

    ImFont* font(float pixels, bool bold) const {
        // Takes the first baked size that is at least 95% of the wanted one, so glyphs are mostly
        // shrunk and hardly enlarged; for 40 pixels that means 38 or more. Beyond the largest
        // size, the last one is stretched.
        int i = 0;
        while (i < 2 && bakedFontSizes[i] * fonts.scale < pixels * 0.95f) ++i;
        return fonts.fonts[bold ? 1 : 0][std::size_t(i)];
    }

    // The glyphs for `scale` (the GL context current, outside a frame); again only when it
    // changes: a new atlas, its texture, and ImGui pointed at it.
    void bakeFonts(float scale) {
        if (fonts.atlas && fonts.scale == scale) return;
        // Limits the missing-font message to the first bake.
        const bool first = !fonts.atlas;
        BakedFonts baked = takeBakedFonts(scale);
        if (first && baked.fallback)
            Log::info("ui: [/usr/share/fonts/truetype/dejavu] DejaVu fonts missing (fonts-dejavu-core); using ImGui's own font");
        ImFontAtlas& atlas = *baked.atlas;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
        GLuint texture = UiGpu::alphaTexture(pixels, w, h);
        atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
        atlas.ClearTexData();    // the GL copy is the one drawn from
        atlas.ClearInputData();  // and the font files are no longer needed
        // The constructor's first bake runs before the context exists, and CreateContext is then
        // given the atlas. On later bakes ImGui must be pointed at the new atlas before the
        // assignment to `fonts` below drops the old one.
        if (context) ImGui::GetIO().Fonts = baked.atlas.get();
        if (fontTexture) UiGpu::deleteTexture(fontTexture);
        fontTexture = texture;
        fonts = std::move(baked);
    }

    // The named sprite's texture, made the first time (its pixels then let go), or null.
    const Picture* picture(const std::string& name) {
        if (name.empty()) return nullptr;
        if (auto it = pictures.find(name); it != pictures.end()) {
            // Marks the picture as in use, which is what keeps releaseUnused from deleting it.
            it->second.drawn = frame;
            return &it->second;
        }
        // A sprite that is not found is not remembered, so it is looked up again at every draw.
        const SpriteBitmap* b = sprites.find(name);
        if (!b) return nullptr;
        Picture p{UiGpu::colourTexture(b->rgba.data(), b->width, b->height), b->width, b->height, b->sliceFraction,
                  b->sliceUnits, frame};
        // `b` refers to the library's pixels, so they are let go only after the upload and the
        // copying of its fields.
        sprites.forget(name);
        // Map nodes do not move, so the returned pointer survives later insertions.
        return &pictures.emplace(name, p).first->second;
    }

    void dropPictures() {
        for (auto& [name, p] : pictures) UiGpu::deleteTexture(p.texture);
        pictures.clear();
    }

    // Textures go when they have not been drawn for a while (a closed panel's, a paged-away
    // preview's), and once a new scene's first frame is drawn, those it did not draw (the
    // last scene's: megabytes of the menu's pictures, which were held beside the game's for
    // 30 frames): made again from their files if they are drawn again.
    void releaseUnused() {
        constexpr std::uint64_t settle = 2, idle = 120;
        // Frame numbers start at 1 here, so 0 can mean that nothing is to be released.
        std::uint64_t before = 0;   // release what was last drawn at or before this frame
        // This runs before the current frame is drawn, hence the wait of two. For a change noted
        // at frame 100, frame 101 draws the new scene, and frame 102 releases whatever was last
        // drawn at 100 or earlier.
        if (changedAt && frame >= changedAt + settle) {
            before = changedAt;
            changedAt = 0;
        }
        // Checked only every 120 frames, so a picture lasts 120 to 239 frames after its last use:
        // one last drawn at 120 goes at 240, one last drawn at 121 at 360.
        if (frame % idle == 0) before = std::max(before, frame - idle);
        if (!before) return;
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (it->second.drawn <= before) {
                UiGpu::deleteTexture(it->second.texture);
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- widgets ------------------------------------------------------------------------------

    void panel(ImDrawList& dl, const UiRect& r, const Panel& p, Colour tint) {
        ImVec2 a = im({r.screenRect.min.x, r.screenRect.max.y}), b = im({r.screenRect.max.x, r.screenRect.min.y});
        // Capped at half the shorter side: a 100 x 40 panel asking for 30 gets 20.
        float radius = std::min(p.cornerRadius * r.scale, std::min(b.x - a.x, b.y - a.y) * 0.5f);
        dl.AddRectFilled(a, b, colourOf(times(p.colour, tint), r.alpha), std::max(radius, 0.0f));
        if (p.outlineColour.a > 0 && p.outlineWidth > 0) {
            float w = p.outlineWidth * r.scale;
            // ImGui centres a stroke on its path, so the path is inset by half the width to keep
            // the outline inside the rectangle. A width of 4 insets by 2, and a radius of 20
            // becomes 18 to stay parallel to the edge.
            ImVec2 ia{a.x + w * 0.5f, a.y + w * 0.5f}, ib{b.x - w * 0.5f, b.y - w * 0.5f};
            dl.AddRect(ia, ib, colourOf(p.outlineColour, r.alpha), std::max(radius - w * 0.5f, 0.0f), 0, w);
        }
    }

    void image(ImDrawList& dl, const UiRect& r, const Image& img, Colour tint) {
        // Looked up even when the image turns out invisible, so its texture counts as used. Null,
        // for no name or an unknown one, leaves a plain coloured shape.
        const Picture* b = picture(img.sprite);
        ImageLook look;
        look.method = methodOf(img.fillMethod);
        look.origin = originOf(img.fillOrigin, look.method);
        look.fill = img.fillAmount();
        look.clockwise = img.fillClockwise;
        look.arcDegrees = img.fillArc;
        look.rotationDegrees = img.rotation;
        look.preserveAspect = img.preserveAspect;
        if (b) {
            look.spriteAspect = float(b->width) / float(b->height);
            look.sliceFraction = b->sliceFraction;
            look.sliceScreen = b->sliceUnits < 0 ? 1e9f : b->sliceUnits * r.scale;
        }
        triangles.clear();
        imageTriangles(r.screenRect, look, triangles);
        if (triangles.empty()) return;
        ImU32 col = colourOf(times(img.colour, tint), r.alpha);
        if ((col >> IM_COL32_A_SHIFT) == 0) return;
        dl.PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(b ? b->texture : white)));
        int n = int(triangles.size());
        // Triangles come as loose corners, one index per vertex. The reservation has to match
        // exactly what the loop writes.
        dl.PrimReserve(n, n);
        for (const UiVertex& v : triangles) {
            // The index goes first, because PrimWriteVtx advances _VtxCurrentIdx.
            dl.PrimWriteIdx(ImDrawIdx(dl._VtxCurrentIdx));
            dl.PrimWriteVtx(im(v.pos), ImVec2(v.uv.x, v.uv.y), col);
        }
        dl.PopTextureID();
    }

    // Breaks `text` into lines that fit `width` (at spaces; never inside a word).
    void breakLines(ImFont* f, float size, std::string_view text, float width, bool wrap) {
        lines.clear();
        const char* p = text.data();
        const char* end = p + text.size();
        auto measure = [&](const char* a, const char* b) { return f->CalcTextSizeA(size, FLT_MAX, 0, a, b).x; };
        // `<=` lets a text ending in a newline yield a last empty line: "a\n" makes two lines,
        // which counts in the vertical centring.
        while (p <= end) {
            const char* nl = std::find(p, end, '\n');
            const char* start = p;
            if (!wrap || measure(start, nl) <= width) {
                lines.push_back({start, nl, measure(start, nl)});
            } else {
                const char* lineStart = start;
                const char* lastBreak = nullptr;
                // Each space, and the end of the paragraph, is a possible break. When the text up
                // to `q` is too wide, the line ends at the previous one. If only "aa bb" fits, "aa
                // bb cc" overflows at the end, so "aa bb" is stored and "cc" starts the next line.
                for (const char* q = start; q <= nl; ++q) {
                    if (q != nl && *q != ' ') continue;
                    // With no earlier break the first word is too wide by itself, and it stays
                    // whole and overflows.
                    if (measure(lineStart, q) > width && lastBreak) {
                        lines.push_back({lineStart, lastBreak, measure(lineStart, lastBreak)});
                        // Skips the space broken at, so it is drawn on neither line.
                        lineStart = lastBreak + 1;
                    }
                    lastBreak = q;
                }
                lines.push_back({lineStart, nl, measure(lineStart, nl)});
            }
            p = nl + 1;
            if (nl == end) break;
        }
    }

    // Draws the text around the rectangle's centre. Nothing is clipped here: lines that are too
    // many or too wide run out of the rectangle unless the caller has pushed a clip.
    void textBlock(ImDrawList& dl, const ScreenRect& rect, std::string_view text, float size, bool bold,
                   const std::string& alignment, ImU32 col, bool shadow, bool wrap) {
        if (text.empty() || size <= 0 || (col >> IM_COL32_A_SHIFT) == 0) return;
        ImFont* f = font(size, bold);
        breakLines(f, size, text, rect.size().x, wrap);
        float lineHeight = size * 1.15f;
        float total = lineHeight * float(lines.size());
        // In ImGui's y. Two lines of size 40 are 46 apart and 92 in total; around a centre of 500
        // they start at 457 and 503, leaving 3 pixels of slack above and below.
        float top = flipY(rect.centre().y) - total * 0.5f + (lineHeight - size) * 0.5f;
        // The shadow takes 45% of the text's alpha, so it fades with the label: 255 gives 114.
        ImU32 shade = IM_COL32(0, 0, 0, int(float(col >> IM_COL32_A_SHIFT) * 0.45f));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            float x = alignment == "left" ? rect.min.x
                      : alignment == "right" ? rect.max.x - l.width
                                             : rect.centre().x - l.width * 0.5f;
            // Whole pixels keep the glyphs from being blurred by filtering at a fractional
            // position.
            ImVec2 at{std::round(x), std::round(top + lineHeight * float(i))};
            if (shadow) dl.AddText(f, size, {at.x + size * 0.04f, at.y + size * 0.06f}, shade, l.begin, l.end);
            dl.AddText(f, size, at, col, l.begin, l.end);
        }
    }

    void inputField(ImDrawList& dl, const UiRect& r, const InputField& field) {
        float size = field.fontSize * r.scale;
        float pad = 16 * r.scale;
        ScreenRect inner{{r.screenRect.min.x + pad, r.screenRect.min.y}, {r.screenRect.max.x - pad, r.screenRect.max.y}};
        bool empty = field.text.empty();
        const std::string& shown = empty ? field.placeholder : field.text;
        ImU32 col = colourOf(empty ? field.placeholderColour : field.textColour, r.alpha);
        ImVec2 a = im({r.screenRect.min.x, r.screenRect.max.y}), b = im({r.screenRect.max.x, r.screenRect.min.y});
        // Clips to the whole field, so text shifted left below does not spill over its neighbours;
        // it must be popped on the way out.
        dl.PushClipRect(a, b, true);
        ImFont* f = font(size, false);
        // Zero for an empty field, which keeps the caret at the start, in front of the
        // placeholder. For a text 350 wide at size 40 in 300 of room, the shift below is 350 + 12
        // - 300 = 62.
        float width = empty ? 0 : f->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str()).x;
        // Keep the end of a long text (and the caret) in view.
        float shift = std::max(0.0f, width + size * 0.3f - inner.size().x);
        ScreenRect moved{{inner.min.x - shift, inner.min.y}, {inner.max.x + 1e5f, inner.max.y}};
        textBlock(dl, moved, shown, size, false, "left", col, false, false);
        // The caret blinks, visible for the first 0.6 of each second.
        if (field.focused() && std::fmod(seconds, 1.0) < 0.6) {
            float x = inner.min.x - shift + width + 2;
            float cy = flipY(inner.centre().y);
            dl.AddLine({x, cy - size * 0.55f}, {x, cy + size * 0.55f}, colourOf(field.textColour, r.alpha),
                       std::max(2.0f, 3 * r.scale));
        }
        dl.PopClipRect();
    }
};

// The qualifier picks the free function; without it this member would call itself.
void UiPainter::bakeFontsAhead() { rollway::bakeFontsAhead(); }

// The order matters: the atlas is baked first because the context is created around it, and the
// font texture needs no UiGpu since alphaTexture is static.
UiPainter::UiPainter(std::filesystem::path spriteDir) : impl_(std::make_unique<Impl>(std::move(spriteDir))) {
    Impl& m = *impl_;
    m.bakeFonts(1);
    IMGUI_CHECKVERSION();
    m.context = ImGui::CreateContext(m.fonts.atlas.get());
    ImGui::SetCurrentContext(m.context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendRendererName = "rollway";
    // Lets ImGui pass 65536 vertices in one list with 16-bit indices by giving commands a
    // VtxOffset, which UiGpu::draw honours.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    m.gpu = std::make_unique<UiGpu>();
    const unsigned char px[4] = {255, 255, 255, 255};
    m.white = UiGpu::colourTexture(px, 1, 1);
}

// Needs the GL context current. ImGui's context is destroyed while the atlas it points to is still
// held by Impl.
UiPainter::~UiPainter() {
    Impl& m = *impl_;
    ImGui::SetCurrentContext(m.context);
    m.dropPictures();
    UiGpu::deleteTexture(m.white);
    UiGpu::deleteTexture(m.fontTexture);
    m.gpu.reset();
    ImGui::DestroyContext(m.context);
}

// Only notes the frame; releaseUnused acts on it in a later draw. Before the first draw the frame
// is 0, which reads as nothing pending.
void UiPainter::sceneChanged() { impl_->changedAt = impl_->frame; }

int UiPainter::textures() const { return int(impl_->pictures.size()); }

float UiPainter::fontBakeScale(float uiScale) {
    if (!(uiScale > 1)) return 1;
    return std::min(2.0f, std::ceil(uiScale * 2 - 0.05f) / 2);
}

int UiPainter::draw(const UiSystem& ui, Vec2 screen, ScreenArea area, Vec2 framebuffer, double seconds) {
    Impl& m = *impl_;
    // Nothing to draw on: the frame number stays put, so pictures do not age meanwhile.
    if (screen.x <= 0 || screen.y <= 0 || area.size.x <= 0 || area.size.y <= 0) return 0;
    ImGui::SetCurrentContext(m.context);
    // Laid out on `screen`, shown at `area`'s size: the glyphs are made for the size shown.
    float fit = area.size.x / screen.x;
    // A screen 1280 wide shown 1920 wide has a fit of 1.5, so a UI scale of 1 bakes at 1.5.
    float density = fontBakeScale(ui.scale() * fit);
    m.bakeFonts(density);
    if (density != m.sprites.density()) {
        // The pictures drawn in code are made again at the new size, and uploaded again.
        m.dropPictures();
        m.sprites.setDensity(density);
    }
    ++m.frame;
    // Before anything is recorded, since a texture deleted later in the frame could still be named
    // by a draw command.
    m.releaseUnused();
    m.screen = screen;
    m.seconds = seconds;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui needs a positive step; the caret's blinking goes by `seconds` instead.
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();

    // Labels in the 3D scene first: the UI covers them.
    for (WorldText* t : ui.worldTexts()) {
        float size = t->fontSize * ui.scale();
        Vec2 p = t->screenPosition;
        // Only the centre of this rectangle matters, as the text is centred and not wrapped.
        ScreenRect at{{p.x - 1e4f, p.y - size}, {p.x + 1e4f, p.y + size}};
        m.textBlock(dl, at, t->text, size, t->bold, "center", colourOf(t->colour), t->shadow, false);
    }

    // Later entries are painted over earlier ones, and within a widget the order is panel, image,
    // text, input field.
    for (UiRect* r : ui.drawList()) {
        if (!r->alive() || r->alpha <= 0) continue;
        const UiWidgets& w = r->widgets();
        Colour tint = Colour::white();
        if (Button* b = w.button)
            tint = !b->interactable || !b->enabled ? b->disabledColour : b->pressed ? b->pressedColour : b->normalColour;
        Panel* p = w.panel;
        Image* i = w.image;
        if (p && p->enabled) m.panel(dl, *r, *p, tint);
        if (i && i->enabled) m.image(dl, *r, *i, tint);
        // A bare button still gets a body, tinted by its state. A panel or image that is present
        // but disabled counts here, so such a button gets none.
        if (!p && !i && w.button) {
            static const Panel plain = [] {
                Panel look;
                look.colour = Colour::white();
                return look;
            }();
            m.panel(dl, *r, plain, tint);
        }
        if (Text* t = w.text; t && t->enabled)
            m.textBlock(dl, r->screenRect, t->text, t->fontSize * r->scale, t->bold, t->alignment,
                        colourOf(t->colour, r->alpha), t->shadow, t->wrap);
        if (InputField* f = w.field; f && f->enabled) m.inputField(dl, *r, *f);
    }

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    if (area.origin != Vec2{0, 0} || fit != 1 || framebuffer != screen) {
        // Into the game's area of the framebuffer: ImGui's y runs down from its top.
        ImVec2 at{area.origin.x, framebuffer.y - area.origin.y - area.size.y};
        // One factor, taken from the widths, serves both axes. For a 1280 x 720 screen in a 1600 x
        // 900 area at the origin of an 1800 x 1000 framebuffer, `at` is (0, 100) and the corner
        // (1280, 720) lands on (1600, 1000).
        auto place = [&](float x, float y) { return ImVec2{at.x + x * fit, at.y + y * fit}; };
        for (int i = 0; i < data->CmdListsCount; ++i) {
            ImDrawList* list = data->CmdLists[i];
            for (ImDrawVert& v : list->VtxBuffer) v.pos = place(v.pos.x, v.pos.y);
            for (ImDrawCmd& c : list->CmdBuffer) {
                // Clip rectangles need the same mapping, because UiGpu::draw turns them into
                // scissors in framebuffer pixels.
                ImVec2 a = place(c.ClipRect.x, c.ClipRect.y), b = place(c.ClipRect.z, c.ClipRect.w);
                c.ClipRect = {a.x, a.y, b.x, b.y};
            }
        }
        data->DisplayPos = {0, 0};
        data->DisplaySize = {framebuffer.x, framebuffer.y};
    }
    return m.gpu->draw(*data, int(framebuffer.x), int(framebuffer.y));
}

}  // namespace rollway
