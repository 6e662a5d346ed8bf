// The colour settings screens' own parts: the first page (color_room). The screens layer
// adds the frame every settings screen shares (title, way back) around it.
#pragma once

namespace qv {

class App;

void build_color_room(App& app);

}  // namespace qv
