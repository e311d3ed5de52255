// Bytes of padding at the start of the module's code: linked first, they move
// every engine function by the same amount, so one build can be measured at
// several code placements.
#define HALCYNE_RACE_TEXT(x) #x
#define HALCYNE_RACE_SKIP(x) HALCYNE_RACE_TEXT (x)

asm (".text\n"
     ".balign 64\n"
     "halcyne_race_code_pad:\n"
     ".if " HALCYNE_RACE_SKIP (HALCYNE_RACE_PAD_BYTES) "\n"
     ".skip " HALCYNE_RACE_SKIP (HALCYNE_RACE_PAD_BYTES) ", 0xcc\n"
     ".endif\n");
