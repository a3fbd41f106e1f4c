#include <string>
#include <vector>

#include "tools/saltaro-cli/CliMain.h"

int main(int argc, char** argv) {
    return CliMain(std::vector<std::string>(argv + 1, argv + argc));
}
