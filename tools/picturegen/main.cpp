// rollway_picturegen FOLDER: draws every picture registered in code (the platform's plain
// shapes and the game's art, src/art) into FOLDER as NAME.png. The build runs it; the game
// loads those copies instead of drawing the pictures while it starts (Sprites.h).

#include <iostream>

#include "platform/ui/Sprites.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rollway_picturegen FOLDER\n";
        return 2;
    }
    std::string error;
    if (!rollway::SpriteLibrary::drawAllInto(argv[1], error)) {
        std::cerr << "rollway_picturegen: " << error << "\n";
        return 1;
    }
    return 0;
}
