#include "screens/catalogue.h"

#include "core/app.h"
#include "core/startup.h"

namespace qv {

void register_screens(App& app) {
  app.rt.register_screen(kFirstScreen, [&app](Runtime& rt) { rt.create<AppStartup>(0, 0, app); });
}

}  // namespace qv
