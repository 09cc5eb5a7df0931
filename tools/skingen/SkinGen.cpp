// Draws the updater's skin: every picture is a 32-bit bitmap "<resource>.bmp" in the folder given. Pure blue
// (0, 0, 255) is the transparent colour, so outlines are filled without antialiasing (a blended edge would leave a
// blue fringe that is neither transparent nor part of the design).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Components run from 0 to 1, the range cairo takes, so they pass to it without scaling.
struct Rgb {
    double r, g, b;
};
// Colours shared by all pictures. None of them is pure blue, and a new one must not be either: a
// pixel that ends up exactly (0, 0, 1) counts as transparent and would show as a hole.
constexpr Rgb kGold{0.86, 0.69, 0.34};
constexpr Rgb kGoldDark{0.55, 0.41, 0.16};
constexpr Rgb kSlate{0.13, 0.18, 0.25};
constexpr Rgb kSlateDeep{0.06, 0.09, 0.13};
constexpr Rgb kInk{0.93, 0.91, 0.85};

// Linear blend: t = 0 gives a, t = 1 gives b. Mix(kGoldDark, kSlate, 0.4) has red 0.55 + (0.13 -
// 0.55) * 0.4 = 0.382. t is not clamped, so keep it within 0..1.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighter(Rgb a, double t) {
    return Mix(a, Rgb{1, 1, 1}, t);
}
Rgb Darker(Rgb a, double t) {
    return Mix(a, Rgb{0, 0, 0}, t);
}

// Owns one cairo surface and the context that draws on it. Hand it on by reference, as the drawing
// functions here do: the implicit copy would hold the same two pointers, and both destructors
// would release them.
class Picture {
public:
    Picture(int width, int height) : m_width(width), m_height(height) {
        // RGB24 still takes 4 bytes per pixel. On a little-endian machine they lie in memory as
        // blue, green, red and an unused byte, which is the order a 32-bit bitmap wants, so Save
        // can copy rows without swapping channels.
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        m_cr = cairo_create(m_surface);
        // The whole picture starts out transparent; whatever a drawing function leaves uncovered,
        // such as the corners outside a rounded body, stays so.
        cairo_set_source_rgb(m_cr, 0, 0, 1);
        cairo_paint(m_cr);
    }
    ~Picture() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    cairo_t* cr() { return m_cr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Bottom-up 32-bit BI_RGB, the layout every bitmap reader takes.
    bool Save(const std::string& path) {
        // Cairo may hold back drawing, so it has to be flushed before the pixels are read
        // directly.
        cairo_surface_flush(m_surface);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        uint32_t imageSize = static_cast<uint32_t>(m_width * m_height * 4);
        // The 14-byte file header and the 40-byte info header in one zeroed block; fields not set
        // below stay 0, among them the compression field, where 0 means BI_RGB.
        uint8_t header[54] = {'B', 'M'};
        // Writes the value byte by byte, lowest first, so neither the alignment of the offset nor
        // the byte order of the machine matters: 54 becomes 36 00 00 00 in hex.
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                header[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        // Total file size, then where the pixels start. For a 1040 x 740 page the pixels take
        // 3,078,400 bytes and the file 3,078,454.
        put32(2, 54 + imageSize);
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(m_width));
        // A positive height declares the rows bottom-up, so the loop below has to start with the
        // last row; changing one without the other turns the picture upside down.
        put32(22, static_cast<uint32_t>(m_height));
        header[26] = 1;
        header[28] = 32;
        put32(34, imageSize);
        put32(38, 2835);
        put32(42, 2835);
        std::fwrite(header, 1, sizeof header, file);
        const uint8_t* data = cairo_image_surface_get_data(m_surface);
        int stride = cairo_image_surface_get_stride(m_surface);
        for (int y = m_height - 1; y >= 0; --y) {
            // Works on a copy, so the surface stays as drawn. Cairo's rows lie stride bytes apart,
            // which may exceed the width, while the file gets exactly width * 4 bytes; that is a
            // multiple of 4 already, so the format needs no padding.
            std::vector<uint8_t> row(data + y * stride, data + y * stride + m_width * 4);
            // Cairo leaves the fourth byte undefined; zeroing it keeps the output the same from
            // run to run.
            for (int x = 0; x < m_width; ++x)
                row[x * 4 + 3] = 0;
            std::fwrite(row.data(), 1, row.size(), file);
        }
        return std::fclose(file) == 0;
    }

private:
    int m_width, m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Adds the outline to the current path and draws nothing; the caller fills or strokes it. The four
// arcs run clockwise from the top right corner and cairo joins them with straight lines. r must
// not exceed half the shorter side: the title band, 30 high, uses 14.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path, cairo would draw a line from an earlier current point to the first
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SetColor(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Sets the source only. The coordinates are those of the picture, not of the shape, so y0 and y1
// must be the shape's own top and bottom; beyond them the end colours do not carry over for a
// linear pattern unless its extend mode is changed.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the pattern, so ours can be dropped before anything
    // is filled.
    cairo_pattern_destroy(p);
}

// The outline: a hard-edged fill over the blue, then the border and inner work antialiased inside it.
void Body(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom, Rgb border,
          double borderWidth) {
    // Save and restore confine the hard-edged mode to this first fill, which meets the blue. It
    // covers the whole shape in the border colour.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    RoundedRect(cr, x, y, w, h, r);
    SetColor(cr, border);
    cairo_fill(cr);
    cairo_restore(cr);
    // The inset shape leaves a ring of border colour around it, and its soft edge blends with that
    // ring, not with the blue. With a border width of 0 this step is skipped and the shape stays
    // plain border colour, without a gradient.
    if (borderWidth > 0) {
        RoundedRect(cr, x + borderWidth, y + borderWidth, w - 2 * borderWidth, h - 2 * borderWidth,
                    std::max(1.0, r - borderWidth));
        // The gradient spans the outer height, so the border hides its first and last steps: in an
        // 18-pixel button with a 1-pixel border the visible part starts 1/18 of the way down.
        VerticalGradient(cr, y, y + h, top, bottom);
        cairo_fill(cr);
    }
}

// x and y are the top left corner of the text's layout box, not its baseline. Letters are
// antialiased, so call this over a painted body; on bare blue their edges would leave a fringe.
void Text(cairo_t* cr, double x, double y, const char* text, const char* font, Rgb color, double width = -1,
          bool center = false) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    // The layout has taken a copy of the description, so it can be freed here.
    pango_font_description_free(description);
    pango_layout_set_text(layout, text, -1);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    // width serves centring alone; it neither wraps nor clips. A text 60 pixels wide in a width of
    // 100 from x = 774 starts at 774 + 20 = 794.
    if (center && width > 0) x += (width - tw) / 2.0;
    cairo_move_to(cr, x, y);
    SetColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Centres on the whole picture by the measured layout box; dy then shifts the text down, which
// PictureButton uses for its pressed look.
void CenteredText(cairo_t* cr, double w, double h, const char* text, const char* font, Rgb color, double dy = 0) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text, -1);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    cairo_move_to(cr, (w - tw) / 2.0, (h - th) / 2.0 + dy);
    SetColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// A shaded disc with twelve rays 30 degrees apart. The rays reach 1.6 times the radius, so allow
// for that: the icon's radius of 7 needs 11.2 pixels on each side of the centre.
void Sun(cairo_t* cr, double cx, double cy, double radius) {
    // The inner circle sits up and to the left of the centre, which places the highlight there.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - radius / 3, cy - radius / 3, 1, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.66);
    cairo_pattern_add_color_stop_rgb(p, 1, kGold.r, kGold.g * 0.9, kGold.b * 0.6);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Rays are an eighth of the radius thick but at least one pixel: 5 for the radius 40, 1 for 7
    // and 8.
    cairo_set_line_width(cr, std::max(1.0, radius / 8));
    SetColor(cr, kGold);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * radius * 1.25, cy + std::sin(a) * radius * 1.25);
        cairo_line_to(cr, cx + std::cos(a) * radius * 1.6, cy + std::sin(a) * radius * 1.6);
    }
    cairo_stroke(cr);
}

// The window outline shared by both pages: a slate body with a title band, from (86, 96) to (892, 728).
void Background(Picture& picture, const char* subtitle) {
    cairo_t* cr = picture.cr();
    Body(cr, 86, 96, 806, 632, 22, kSlate, kSlateDeep, kGoldDark, 3);
    // Title band.
    cairo_save(cr);
    // The band reaches down at its right end to hold the minimise and close buttons (x 789..837, y 136..154),
    // drawn first so that the band's rounded end covers the join.
    RoundedRect(cr, 778, 104, 72, 58, 10);
    VerticalGradient(cr, 104, 162, Lighter(kSlate, 0.12), Lighter(kSlate, 0.06));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, Mix(kGoldDark, kSlate, 0.4));
    cairo_stroke(cr);
    RoundedRect(cr, 92, 102, 794, 30, 14);
    VerticalGradient(cr, 102, 132, Lighter(kSlate, 0.12), kSlate);
    cairo_fill(cr);
    cairo_restore(cr);
    Sun(cr, 116, 117, 8);
    Text(cr, 138, 105, "Sunhollow", "Serif Bold 15", kGold);
    Text(cr, 262, 111, subtitle, "Sans 10", Mix(kInk, kSlate, 0.3));
    // A faint horizon under the band.
    cairo_set_line_width(cr, 1);
    SetColor(cr, Mix(kGoldDark, kSlate, 0.4));
    cairo_move_to(cr, 100, 134.5);
    cairo_line_to(cr, 772, 134.5);
    cairo_move_to(cr, 856, 134.5);
    cairo_line_to(cr, 878, 134.5);
    cairo_stroke(cr);
}

void ServerBackground(Picture& p) {
    Background(p, "Choose a server");
    cairo_t* cr = p.cr();
    Text(cr, 774, 590, "Step 1 of 2", "Sans 8", Mix(kInk, kSlate, 0.4), 100, true);
}

// The status panel; the plate under the size text only on the progress panel, whose size text the updater draws
// while a patch downloads: on the page itself an empty plate would stand beside the status text like a bar.
void StatusPanel(cairo_t* cr, double x, double y, double w, double h, bool plate) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, x, y, w, h);
    VerticalGradient(cr, y, y + h, Darker(kSlate, 0.2), kSlateDeep);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, kGoldDark);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    // Grooves of the two bars and the labels of the version texts.
    for (double gy : {42.0, 62.0}) {
        cairo_rectangle(cr, x + 10.5, y + gy - 1.5, 512, 12);
        SetColor(cr, Darker(kSlateDeep, 0.4));
        cairo_fill_preserve(cr);
        SetColor(cr, Mix(kGoldDark, kSlate, 0.5));
        cairo_stroke(cr);
    }
    // A light plate under the size text, which is drawn in blue.
    if (plate) {
        cairo_save(cr);
        RoundedRect(cr, x + 188, y + 17, 118, 20, 4);
        VerticalGradient(cr, y + 17, y + 37, Rgb{0.93, 0.90, 0.80}, Rgb{0.82, 0.77, 0.64});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Text(cr, x + 330, y, "Installed", "Sans 8", Mix(kInk, kSlate, 0.35));
    Text(cr, x + 330, y + 18, "Latest", "Sans 8", Mix(kInk, kSlate, 0.35));
}

void UpdateBackground(Picture& p) {
    Background(p, "Bringing the game up to date");
    cairo_t* cr = p.cr();
    // Frame of the launch page.
    cairo_rectangle(cr, 105.5, 154.5, 653, 473);
    SetColor(cr, kGoldDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 108, 157, 648, 468);
    SetColor(cr, kSlateDeep);
    cairo_fill(cr);
    // x = 432 is the middle of the 648-wide page area that starts at 108, so the sun lines up with
    // the centred text.
    Sun(cr, 432, 360, 40);
    Text(cr, 108, 420, "Loading the news…", "Sans 11", Mix(kInk, kSlate, 0.4), 648, true);
    StatusPanel(cr, 108, 628, 526, 80, false);
    Text(cr, 774, 590, "Step 2 of 2", "Sans 8", Mix(kInk, kSlate, 0.4), 100, true);
}

void PagePanel(Picture& p) {
    cairo_t* cr = p.cr();
    Body(cr, 0, 0, p.Width(), p.Height(), 12, Darker(kSlate, 0.15), Darker(kSlate, 0.45), kGoldDark, 1);
    auto header = [&](double y, const char* text) { Text(cr, 10, y, text, "Sans Bold 9", kGold); };
    header(20, "Recommended");
    header(96, "Areas");
    header(494, "Selected");
    header(532, "Recent");
    cairo_set_line_width(cr, 1);
    // Must follow the captions, since Text leaves its own colour as the source. The three dividers
    // are then collected in one path and stroked together.
    SetColor(cr, Mix(kGoldDark, kSlate, 0.5));
    for (double y : {88.5, 480.5}) {
        cairo_move_to(cr, 10, y);
        cairo_line_to(cr, p.Width() - 10, y);
    }
    cairo_move_to(cr, 110.5, 96);
    cairo_line_to(cr, 110.5, 470);
    cairo_stroke(cr);
}

// The bottom and top colours both derive from one value, so a selected entry keeps the same
// shading at a lighter level: red rises from 0.13 to 0.13 + 0.87 * 0.28 = 0.37.
void Entry(Picture& p, bool selected) {
    cairo_t* cr = p.cr();
    Rgb border = selected ? kGold : Mix(kGoldDark, kSlate, 0.4);
    Rgb top = selected ? Lighter(kSlate, 0.28) : Lighter(kSlate, 0.06);
    Body(cr, 0, 0, p.Width(), p.Height(), 5, top, Darker(top, 0.3), border, 1);
}

void AreaButton(Picture& p, bool selected) {
    cairo_t* cr = p.cr();
    Rgb top = selected ? Mix(kGold, kSlate, 0.35) : Lighter(kSlate, 0.08);
    Body(cr, 0, 0, p.Width(), p.Height(), 7, top, Darker(top, 0.35), selected ? kGold : kGoldDark, 1);
}

void Marker(Picture& p) {
    cairo_t* cr = p.cr();
    // The star lies directly on the blue with no body under it, so it must be hard-edged.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    double cx = 10, cy = 10.5;
    // Ten points 36 degrees apart, starting straight up, alternate between radius 9.5 and 4, which
    // gives a five-pointed star. Its top is at y = 10.5 - 9.5 = 1, inside the 20-pixel picture.
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = i % 2 ? 4.0 : 9.5;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    SetColor(cr, Rgb{0.98, 0.78, 0.25});
    cairo_fill(cr);
}

// state indexes both tables unchecked, so it must be 0 to 4. A new state needs a label, a colour
// and a larger loop bound in main, where state n becomes picture 338 + n.
void StateIcon(Picture& p, int state) {
    static const char* const kLabels[] = {"Closed", "Smooth", "Busy", "Full", "New"};
    static const Rgb kColors[] = {
        {0.42, 0.42, 0.44}, {0.22, 0.62, 0.30}, {0.80, 0.62, 0.16}, {0.76, 0.24, 0.20}, {0.55, 0.32, 0.72}};
    cairo_t* cr = p.cr();
    Body(cr, 0, 0, p.Width(), p.Height(), 6, Lighter(kColors[state], 0.15), Darker(kColors[state], 0.2),
         Darker(kColors[state], 0.35), 1);
    CenteredText(cr, p.Width(), p.Height(), kLabels[state], "Sans Bold 6", Rgb{1, 1, 1});
}

enum class Look { Normal, Pressed, Hover };

void PictureButton(Picture& p, const char* label, const char* font, Look look, Rgb base) {
    cairo_t* cr = p.cr();
    Rgb top = look == Look::Hover ? Lighter(base, 0.25) : look == Look::Pressed ? Darker(base, 0.25) : base;
    // The corner radius is a third of the height, capped at 10; a 34-pixel button gives 11 and so
    // gets 10. Body shades around the colour already chosen for the look.
    Body(cr, 0, 0, p.Width(), p.Height(), std::min(10, p.Height() / 3), Lighter(top, 0.15), Darker(top, 0.35),
         look == Look::Hover ? Lighter(kGold, 0.3) : kGoldDark, 2);
    CenteredText(cr, p.Width(), p.Height(), label, font, look == Look::Pressed ? Darker(kInk, 0.15) : kInk,
                 look == Look::Pressed ? 1 : 0);
}

// The coordinates are fixed for an 18 x 18 picture: the cross runs from 5.5 to 12.5 and the bar
// from 5 to 13, both centred on 9.
void SmallButton(Picture& p, bool close, Look look) {
    cairo_t* cr = p.cr();
    Rgb base = close ? Rgb{0.62, 0.22, 0.18} : Lighter(kSlate, 0.15);
    Rgb fill = look == Look::Hover ? Lighter(base, 0.25) : look == Look::Pressed ? Darker(base, 0.25) : base;
    Body(cr, 0, 0, 18, 18, 4, fill, Darker(fill, 0.2), kGoldDark, 1);
    cairo_set_source_rgb(cr, kInk.r, kInk.g, kInk.b);
    cairo_set_line_width(cr, 1.6);
    if (close) {
        cairo_move_to(cr, 5.5, 5.5);
        cairo_line_to(cr, 12.5, 12.5);
        cairo_move_to(cr, 12.5, 5.5);
        cairo_line_to(cr, 5.5, 12.5);
    } else {
        cairo_move_to(cr, 5, 12.5);
        cairo_line_to(cr, 13, 12.5);
    }
    cairo_stroke(cr);
}

void Bar(Picture& p, Rgb color) {
    cairo_t* cr = p.cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0, 0, p.Width(), p.Height());
    VerticalGradient(cr, 0, p.Height(), Lighter(color, 0.35), Darker(color, 0.2));
    cairo_fill(cr);
}

void Icon(Picture& p) {
    cairo_t* cr = p.cr();
    Body(cr, 0, 0, 32, 32, 7, kSlate, kSlateDeep, kGoldDark, 1);
    Sun(cr, 16, 16, 7);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        return 64;
    }
    std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    int failures = 0;
    // A failed picture is reported and counted but does not stop the run, so one run names all
    // that could not be written; the count decides the exit code at the end.
    auto save = [&](Picture& picture, int resource) {
        if (!picture.Save(folder + "/" + std::to_string(resource) + ".bmp")) {
            std::fprintf(stderr, "skingen: cannot write %d.bmp in %s\n", resource, folder.c_str());
            ++failures;
        }
    };
    // draw may be a plain function or a lambda, and it runs before make returns, so the lambdas
    // below may capture loop variables by reference. The picture is freed on return, before the
    // next one is made.
    auto make = [&](int resource, int width, int height, auto draw) {
        Picture picture(width, height);
        draw(picture);
        save(picture, resource);
    };

    make(128, 32, 32, Icon);
    make(329, 1040, 740, ServerBackground);
    make(331, 1040, 740, UpdateBackground);
    make(333, 671, 571, PagePanel);
    make(335, 123, 24, [](Picture& p) { Entry(p, false); });
    make(345, 123, 24, [](Picture& p) { Entry(p, true); });
    make(337, 20, 20, Marker);
    for (int state = 0; state < 5; ++state)
        make(338 + state, 44, 14, [state](Picture& p) { StateIcon(p, state); });
    make(343, 96, 41, [](Picture& p) { AreaButton(p, true); });
    make(344, 96, 41, [](Picture& p) { AreaButton(p, false); });

    // The three numbers are listed for each button because they follow no common order: "Next" has
    // its normal look first (346), "Enter Game" has its pressed look first (352).
    struct ButtonSet {
        int normal, pressed, hover, width, height;
        const char* label;
        const char* font;
        Rgb base;
    };
    const Rgb green{0.20, 0.45, 0.32};
    const ButtonSet sets[] = {
        {346, 349, 351, 104, 73, "Next", "Serif Bold 16", Mix(kGold, kSlate, 0.45)},
        {353, 352, 354, 110, 70, "Enter Game", "Serif Bold 12", green},
        {356, 355, 357, 104, 34, "Back", "Sans Bold 10", Lighter(kSlate, 0.12)},
        {367, 365, 368, 104, 34, "Manual Patch", "Sans Bold 9", Lighter(kSlate, 0.12)},
    };
    for (const ButtonSet& set : sets) {
        make(set.normal, set.width, set.height,
             [&](Picture& p) { PictureButton(p, set.label, set.font, Look::Normal, set.base); });
        make(set.pressed, set.width, set.height,
             [&](Picture& p) { PictureButton(p, set.label, set.font, Look::Pressed, set.base); });
        make(set.hover, set.width, set.height,
             [&](Picture& p) { PictureButton(p, set.label, set.font, Look::Hover, set.base); });
    }
    make(359, 18, 18, [](Picture& p) { SmallButton(p, true, Look::Normal); });
    make(358, 18, 18, [](Picture& p) { SmallButton(p, true, Look::Pressed); });
    make(360, 18, 18, [](Picture& p) { SmallButton(p, true, Look::Hover); });
    make(363, 18, 18, [](Picture& p) { SmallButton(p, false, Look::Normal); });
    make(361, 18, 18, [](Picture& p) { SmallButton(p, false, Look::Pressed); });
    make(364, 18, 18, [](Picture& p) { SmallButton(p, false, Look::Hover); });
    // Same size and drawing as the panel inside the update page, so it matches when laid over it;
    // the plate is the difference.
    make(370, 526, 80, [](Picture& p) { StatusPanel(p.cr(), 0, 0, 526, 80, true); });
    make(371, 510, 9, [](Picture& p) { Bar(p, Rgb{0.86, 0.62, 0.22}); });
    make(373, 510, 9, [](Picture& p) { Bar(p, Rgb{0.22, 0.60, 0.55}); });
    return failures ? 1 : 0;
}
