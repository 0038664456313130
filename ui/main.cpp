#include <cstdio>

int main() {
    std::puts("kelvane: the window is not built yet; the model and the run engine are.");
    return 0;
}
