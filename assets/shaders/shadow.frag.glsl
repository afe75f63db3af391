precision mediump float;

// Depth only: nothing to write.
void main() {}
