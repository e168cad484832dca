#include "schematic/sections.h"

namespace tarrowby {

namespace section {

// A series capacitor to the tweeter.
const std::string_view first_order_tweeter = R"(
|     {C1:%.2f} uF
:     WWWWWWWWW YY
|+    ││
:W    GG
|─────┤├──────────────────┐
:DDDDDGGDDDDDDDDDDDDDDDDDDD
|     ││                  │  +
:     GG                  D  D
|
|                       TWEETER  ({Z_h:%.1f} ohms)
:                       WWWWWWW  WWWWWWWWWWW WWWWW
|
|                         │  -
:                         D  D
|─────────────────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// A series coil to the woofer.
const std::string_view first_order_woofer = R"(
|+   {L1:%.2f} mH
:W   WWWWWWWWW YY
|────OOOO─────────────────┐
:DDDDRRRRDDDDDDDDDDDDDDDDDD
|                         │  +
:                         D  D
|
|                       WOOFER  ({Z_l:%2.1f} ohms)
:                       WWWWWW  WWWWWWWWWWWW WWWWW
|
|                         │  -
:                         D  D
|─────────────────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// A series coil and a shunt capacitor to the woofer.
const std::string_view second_order_woofer = R"(
|+   {L2:%.2f} mH
:W   WWWWWWWWW YY
|────OOOO─────┬───────────┐
:DDDDRRRRDDDDDDDDDDDDDDDDDD
|             │           │
:             D           D
|             │           │  +
:             D           D  D
|           ──┴──
:           GGGGG
|           ──┬──        WOOFER  ({Z_l:%.1f} ohms)
:           GGGGG        WWWWWW  WWWWWWWWWWW WWWWW
|             │{C2:%6.2f} uF
:             DWWWWWWWWWW YY
|             │           │  -
:             D           D  D
|─────────────┴───────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// Two series capacitors with a shunt coil between them to the tweeter.
const std::string_view third_order_tweeter = R"(
|     {C1:%7.2f} uF       {C2:%7.2f} uF
:     WWWWWWWWWW YY       WWWWWWWWWW YY
|+        ││              ││
:W        GG              GG
|─────────┤├──┬───────────┤├───────────┐
:DDDDDDDDDGGDDDDDDDDDDDDDDGGDDDDDDDDDDDD
|         ││  │           ││           │
:         GG  D           GG           D
|             │                        │  +
:             D                        D  D
|             O
:             R
|             O                     TWEETER  ({Z_h:%.1f} ohms)
:             R                     WWWWWWW  WWWWWWWWWWW WWWWW
|             O {L1:%6.2f} mH
:             R WWWWWWWWWW YY
|             │                        │  -
:             D                        D  D
|─────────────┴────────────────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// Two series coils with a shunt capacitor between them to the woofer.
const std::string_view third_order_woofer = R"(
|+ {L2:%6.2f} mH      {L3:%6.2f} mH
:W WWWWWWWWWW YY      WWWWWWWWWW YY
|────OOOO─────┬─────OOOO───────────────┐
:DDDDRRRRDDDDDDDDDDDRRRRDDDDDDDDDDDDDDDD
|             │                        │
:             D                        D
|             │                        │  +
:             D                        D  D
|           ──┴──
:           GGGGG
|           ──┬──                   WOOFER  ({Z_l:%.1f} ohms)
:           GGGGG                   WWWWWW  WWWWWWWWWWW WWWWW
|             │ {C3:%7.2f} uF
:             D WWWWWWWWWW YY
|             │                        │  -
:             D                        D  D
|─────────────┴────────────────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// Series capacitor, shunt coil, series capacitor, shunt coil to the tweeter.
const std::string_view fourth_order_tweeter = R"(
|       {C1:%7.2f} uF       {C2:%7.2f} uF
:       WWWWWWWWWW YY       WWWWWWWWWW YY
|+        ││              ││
:W        GG              GG
|─────────┤├──┬───────────┤├───┬──────────────┐
:DDDDDDDDDGGDDDDDDDDDDDDDDGGDDDDDDDDDDDDDDDDDDD
|         ││  │           ││   │              │
:         GG  D           GG   D              D
|             │                │              │  +
:             D                D              D  D
|             O                O
:             R                R
|             O                O            TWEETER  ({Z_h:%.1f} ohms)
:             R                R            WWWWWWW  WWWWWWWWWWW WWWWW
|             O {L1:%6.2f} mH      O {L2:%6.2f} mH
:             R WWWWWWWWWW YY      R WWWWWWWWWW YY
|             │                │              │  -
:             D                D              D  D
|─────────────┴────────────────┴──────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// Series coil, shunt capacitor, series coil, shunt capacitor to the woofer.
const std::string_view fourth_order_woofer = R"(
|+     {L3:%6.2f} mH         {L4:%6.2f} mH
:W     WWWWWWWWWW YY         WWWWWWWWWW YY
|───────OOOO──┬──────────OOOO──┬──────────────┐
:DDDDDDDRRRRDDDDDDDDDDDDDRRRRDDDDDDDDDDDDDDDDDD
|             │                │              │
:             D                D              D
|             │                │              │  +
:             D                D              D  D
|             │                │
:             D                D
|           ──┴──            ──┴──          WOOFER  ({Z_l:%.1f} ohms)
:           GGGGG            GGGGG          WWWWWW  WWWWWWWWWWW WWWWW
|           ──┬──            ──┬──
:           GGGGG            GGGGG
|             │{C3:%7.2f} uF      │{C4:%7.2f} uF    │  -
:             DWWWWWWWWWW YY      DWWWWWWWWWW YY    D  D
|             │                │              │
:             D                D              D
|─────────────┴────────────────┴──────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

}

}  // namespace tarrowby
