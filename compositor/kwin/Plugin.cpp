// The plugin's entry point: KWin finds the effect through this factory and metadata.json.

#include "SpotlarkEffect.h"

#if SPOTLARK_KWIN_MAJOR >= 6
#include <effect/effecthandler.h>
#endif

namespace KWin {
KWIN_EFFECT_FACTORY(Spotlark::KWinBridge::SpotlarkEffect, "metadata.json")
}

#include "Plugin.moc"
