// Internal: the art builders behind build_all, one per family of sets.
#pragma once
#include <memory>
#include <string>

#include "art/glyphs.h"
#include "runtime/image.h"

namespace qv::art {

// An empty (transparent) set with one blank frame per entry of `frames`.
std::shared_ptr<ImageSet> make_set(const std::string& name, double w, double h, double ox, double oy,
                                   double scale, int frames);

void build_cards(ImageLibrary& lib, double scale, const GlyphFace& face);
// The cards in parts that share nothing, so that each may be drawn on a thread of its own:
// the tens digits, the ones digits, the weekdays, and the hinge pins with the 12-hour badge.
enum class CardPart { Tens, Ones, Weekdays, Fittings };
inline constexpr CardPart kCardParts[] = {CardPart::Tens, CardPart::Ones, CardPart::Weekdays, CardPart::Fittings};
void build_cards(ImageLibrary& lib, double scale, const GlyphFace& face, CardPart part);
void build_analog(ImageLibrary& lib, double scale, const GlyphFace& face);
void build_buttons(ImageLibrary& lib, double scale);
// The menu's button in the mode bar; build_menu draws the menu's panel, shade, entries and
// the settings screens' back button; build_gold_items the gold card, coin, video and review
// buttons and the other edition's advert.
void build_menu_control(ImageLibrary& lib, double scale);
void build_menu(ImageLibrary& lib, double scale, const GlyphFace& face);
void build_gold_items(ImageLibrary& lib, double scale, const GlyphFace& face);
// The alert settings' art; the effects overlay's backdrop, nearly the size of the screen,
// is drawn apart: it costs as much as the rest (about 37 ms at scale 2), and a frontend
// that draws art ahead in still frames on its one thread takes one group at a time.
void build_alerts(ImageLibrary& lib, double scale, const GlyphFace& face);
void build_overlay_backdrop(ImageLibrary& lib, double scale, const GlyphFace& face);
void build_colour(ImageLibrary& lib, double scale, const GlyphFace& face);
void build_stopwatch_controls(ImageLibrary& lib, double scale);
void build_row_controls(ImageLibrary& lib, double scale);
void build_timer_setup(ImageLibrary& lib, double scale, const GlyphFace& face);
void build_banner(ImageLibrary& lib, double scale, const GlyphFace& face);

}  // namespace qv::art
