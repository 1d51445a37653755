/* Stand-in for hyprctl, notify-send and xdg-settings: succeeds at once, so the benchmark of
 * `set` measures the program and not the desktop tools. */
int main(void) { return 0; }
