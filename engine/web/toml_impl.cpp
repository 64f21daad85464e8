// toml++'s implementation, compiled once for the browser build: every other
// source sees only its declarations (TOML_HEADER_ONLY=0), as the desktop
// build links Debian's compiled toml++. The header-only form compiled the
// parser again in each of the fifteen sources that read TOML.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
