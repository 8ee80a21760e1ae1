/*
 * Opens a window with text inputs in several configurations, to be tried by hand, if an
 * environment variable is set. render_input_gallery opens the window first, because creating an
 * input needs one, then moves the finished rows into the shared Gallery value.
 * render_input_gallery_view draws from that value and has no rows to show until they arrive, hence
 * the notify and the deferred refresh. Menu actions that reach the root are noted in the same
 * value and shown at the bottom.
 */
#include "input/gallery.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "input/actions.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace input {

using ui::App;
using ui::Hsla;
using ui::hsla;
using ui::Window;

namespace {

constexpr ui::Size kWindowSize{720, 640};

TextInputColors gallery_colors() {
    return {hsla(0, 0, 0.9f, 1), hsla(0.58f, 0.9f, 0.65f, 1), hsla(0, 0, 0.55f, 1),
            hsla(0.58f, 0.7f, 0.5f, 0.35f)};
}

Hsla const kBackground = hsla(0.6667f, 0.0909f, 0.1294f, 1);
Hsla const kText = hsla(0.6667f, 0.1143f, 0.8627f, 1);
Hsla const kLabel = hsla(0.6667f, 0.0636f, 0.5686f, 1);
Hsla const kFrameBorder = hsla(0.6667f, 0.0938f, 0.251f, 1);
Hsla const kFrame = hsla(0.6667f, 0.0952f, 0.1647f, 1);

// The highlight ranges set in render_input_gallery are offsets into this text, so an edit here has
// to move them too.
constexpr std::string_view kUrl =
    "https://{{host}}/api/v1/users?page={{page}}&filter=active&sort=-created_at&fields=id,name,email";

constexpr std::string_view kBody =
    "{\n"
    "  \"name\": \"Velmor\",\n"
    "  \"emoji\": \"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 \xC3\xA9\",\n"
    "  \"nested\": {\n"
    "    \"ok\": true\n"
    "  }\n"
    "}\n"
    "// Try: Enter, Tab, alt-up/down, ctrl-/, ctrl-shift-k, double/triple click, IME.";

// Holds views only, so the strings must outlive the spec; the rows below pass literals.
struct RowSpec {
    std::string_view label;
    TextInputMode mode;
    std::string_view placeholder, text;
};

ui::Entity<TextInput> make_input(Window& w, App& app, RowSpec const& spec) {
    TextInputOptions o;
    o.mode = spec.mode;
    o.colors = gallery_colors();
    o.placeholder = spec.placeholder;
    o.text = spec.text;
    return TextInput::create(w, app, std::move(o));
}

// Records the name of action A when it reaches the gallery's root. The weak reference keeps the
// handler from holding the gallery alive.
template <class A>
ui::Div&& on_menu(ui::Div&& root, ui::WeakEntity<Gallery> weak) {
    return std::move(root).on_action<A>([weak](A const&, Window&, App& app) {
        (void)weak.update(app, [](Gallery& g, ui::Context<Gallery>& cx) {
            g.last_action = std::string(A::kName);
            cx.notify();
        });
    });
}

}  // namespace

// Returns null if the variable is not set or the window fails to open. A variable set to an empty
// value still counts as set.
ui::Window* render_input_gallery(App& app) {
    if (!std::getenv(std::string(kGalleryVariable).c_str())) return nullptr;
    ui::WindowOptions options;
    options.title = std::string(kGalleryTitle);
    ui::Point at{0, 0};
    // Centres the window: on a display of 1920 by 1080 at 0, 0 it lands at 600, 220. Without a
    // primary display it stays at 0, 0.
    if (auto d = app.platform().primary_display())
        at = {d->left() + (d->size.width - kWindowSize.width) / 2,
              d->top() + (d->size.height - kWindowSize.height) / 2};
    options.bounds = ui::Bounds{at, kWindowSize};
    options.focus = false;
    auto gallery = app.create_value(Gallery{});
    auto opened = app.try_open_window(
        options, [gallery](Window& w, App& app) { return render_input_gallery_view(gallery, w, app); });
    if (!opened) {
        std::fprintf(stderr, "velmor: the input gallery could not open: %s\n",
                     opened.error().message.c_str());
        return nullptr;
    }
    Window& w = **opened;
    std::vector<Gallery::Row> rows;
    // Returns the new input so that settings which are not part of RowSpec can be applied to it
    // below.
    auto add = [&](RowSpec const& spec) {
        rows.push_back({std::string(spec.label), make_input(w, app, spec)});
        return rows.back().input;
    };
    add({"Single line", TextInputMode::single_line(), "Search\xE2\x80\xA6", ""});
    auto url = add({"Auto height, wrapping URL", TextInputMode::auto_height(4), "https://", kUrl});
    auto masked = add({"Masked", TextInputMode::single_line(), "Token", "s3cr3t-t0k3n"});
    auto fixed = add({"Read only", TextInputMode::single_line(), "", "Read-only: select and copy work"});
    auto body = add({"Full (multi-line)", TextInputMode::full(), "Body", kBody});
    app.update(url, [](TextInput& t, TextInput::Cx& cx) {
        HighlightStyle host, page;
        host.color = hsla(0.6133f, 0.8865f, 0.7235f, 1);
        host.font_weight = ui::FontWeight::Medium;
        page.color = hsla(0.969f, 0.8897f, 0.7157f, 1);
        t.set_highlights(1, {{8, 16, host}, {35, 43, page}}, cx);
    });
    app.update(masked, [](TextInput& t, TextInput::Cx& cx) { t.set_masked(true, cx); });
    app.update(fixed, [](TextInput& t, TextInput::Cx& cx) { t.set_read_only(true, cx); });
    app.update(body, [](TextInput& t, TextInput::Cx& cx) { t.set_comment_token(std::string("// "), cx); });
    app.update(gallery, [&](Gallery& g, ui::Context<Gallery>& cx) {
        g.rows = std::move(rows);
        cx.notify();
    });
    Window* win = &w;
    // Deferred work can run after the window is gone, so the raw pointer is used only if it is
    // still in the list.
    app.defer([win](App& app) {
        auto windows = app.windows();
        // A window closed meanwhile has nothing to refresh.
        if (std::find(windows.begin(), windows.end(), win) != windows.end()) win->refresh();
    });
    return win;
}

ui::AnyElement render_input_gallery_view(ui::Entity<Gallery> const& gallery, Window& window, App& app) {
    Gallery const& g = gallery.read(app);
    auto root = ui::div()
                    .id("input-gallery")
                    .key_context("InputGallery")
                    .size_full()
                    .flex_col()
                    .p(16)
                    .gap(10)
                    .bg(kBackground)
                    .text_color(kText)
                    .font_family("Inter")
                    .text_size(13.5f)
                    .line_height(20.f / 13.5f);
    root = on_menu<menu::Confirm>(std::move(root), gallery.downgrade());
    root = on_menu<menu::Cancel>(std::move(root), gallery.downgrade());
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        auto const& row = g.rows[i];
        bool full = row.input.read(app).mode().kind == TextInputMode::Kind::Full;
        // The index serves as the id, which stays stable because the rows are set once and never
        // reordered here.
        auto frame = ui::div()
                         .id(ui::ElementId("gallery-frame", static_cast<std::int64_t>(i)))
                         .flex_col()
                         .pt(5)
                         .pb(5)
                         .px(8)
                         .border(1)
                         .border_color(kFrameBorder)
                         .rounded(5)
                         .bg(kFrame)
                         .child(TextInput::render(row.input, window, app));
        auto block = ui::div().flex_col().gap(4).child(ui::text(row.label).size(11).color(kLabel));
        // The multi-line input takes the height that the other rows leave. Both the block and the
        // frame must grow, and a minimum height of 0 lets them become smaller than their content,
        // so a long text scrolls inside the input instead of stretching the column.
        if (full) {
            frame.flex_grow().font_family("JetBrains Mono").min_h(0.f);
            block.flex_grow().min_h(0.f);
        }
        root.child(std::move(block).child(std::move(frame)));
    }
    root.child(ui::text("Last action from a single-line input: " + g.last_action).size(11).color(kLabel));
    return std::move(root).into_any();
}

}  // namespace input
