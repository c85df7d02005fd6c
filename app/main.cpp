#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("trapdoor %s\n", TRAPDOOR_VERSION);
            return 0;
        }
    }
    std::printf("Trapdoor Tournament\n");
    return 0;
}
