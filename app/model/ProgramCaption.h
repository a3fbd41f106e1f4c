#pragma once

// The program's name as its window and every message box of the program show it in the title
// bar.
inline constexpr char kProgramCaption[] = "SaltaroQm";
