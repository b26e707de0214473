// Build-time tool: turns a binary file into a C++ source file that holds its
// bytes, so that the program carries its fonts inside itself.
//
//   kometrix_embed <output.cpp> <function name> <input file>
//
// The output defines `platform::fonts::<function name>()` returning the
// bytes as a Blob (see embedded_fonts.h).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kometrix_embed <output.cpp> <function name> <input file>\n";
        return 2;
    }
    const std::string outPath = argv[1], function = argv[2], inPath = argv[3];
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::cerr << "kometrix_embed: cannot read " << inPath << "\n";
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::cerr << "kometrix_embed: " << inPath << " is empty\n";
        return 1;
    }

    std::string text;
    text.reserve(bytes.size() * 4 + 1024);
    text += "// Generated at build time by kometrix_embed from " + inPath + ".\n";
    text += "#include \"platform/fonts/embedded_fonts.h\"\n\n";
    text += "namespace platform::fonts {\nnamespace {\nconst unsigned char kBytes[] = {\n";
    char number[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(number, sizeof number, "%u,", static_cast<unsigned>(bytes[i]));
        text += number;
        if (i % 24 == 23) text += '\n';
    }
    text += "\n};\n}  // namespace\n\n";
    text += "Blob " + function + "() { return Blob{kBytes, sizeof kBytes}; }\n\n";
    text += "}  // namespace platform::fonts\n";

    // Write to a temporary name first, so that an interrupted build never
    // leaves a truncated source behind.
    const std::string tmpPath = outPath + ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << "kometrix_embed: cannot write " << tmpPath << "\n";
            return 1;
        }
    }
    if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
        std::cerr << "kometrix_embed: cannot rename " << tmpPath << " to " << outPath << "\n";
        return 1;
    }
    return 0;
}
