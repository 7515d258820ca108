# The game's folders in layers, bottom first. A folder includes only its own layer and those
# below; the game_include_order test fails on anything else (cmake/QuarvelIncludeCheck.cmake), and
# a new folder needs a place here before its sources pass. The level-play folders are one layer:
# the tray, controller, generator, objects, animations, boosters and the level's widgets call each
# other by design, and their sounds listen to all of them while the settings switch them.
# tools/layer-pictures.sh draws this order.
set(QUARVEL_LAYERS
  "Util"                                                # pooling, randomness, small helpers
  "Json"                                                # the JSON engine and the text it counts in
  "Meta"                                                # items, inventory, economy, rewards, the save
  "UI/Kit"                                              # widgets, modal dialog, skin
  "UI/Toast"                                            # the toast queue every area above may feed
  "Store"                                               # catalog, remote refresh, purchase flow
  "Sdk"                                                 # cloud save, boot, account, gift codes
  "Logic Matchers LevelEngine Animation Boosters UI Audio"  # level play, the screens, their sounds
  "Startup"                                             # the composition root
)
