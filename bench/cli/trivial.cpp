// The start-up floor of `get`: a C++ program that prints one line and ends. The benchmark links
// it with the same shared libraries as the program, so the loader and the libraries' static
// constructors cost the same in both.
#include <iostream>

int main() {
    std::cout << "kitty\n";
    return 0;
}
