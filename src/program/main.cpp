/*
 * Entry point that hands argc and argv unchanged to vb::program_entry.
 */
#include "program/game_main.h"

int main(int argc, char** argv) { return vb::program_entry(argc, argv); }
