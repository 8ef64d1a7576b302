// The locator program; it finds the installed authoring application.
int main() { return 0; }
