// Depth only: the shadow map has no colour to write.
precision highp float;
void main() {}
