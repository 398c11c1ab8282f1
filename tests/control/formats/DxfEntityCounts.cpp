// Prints the entities of a DXF file's ENTITIES section as the import's group reader sees them:
// one line "<type>\t<layer>\t<count>" per entity type and layer, the type upper-cased. VERTEX,
// SEQEND and ATTRIB belong to the entity before them and are not counted. The comparison with an
// independent reader (compare_ezdxf.py) runs on it.
#include "formats/DxfFile.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxf_entity_counts FILE\n");
        return 2;
    }
    DxfFileSource source;
    if (source.Open(argv[1], 256u << 20) != files::ReadStatus::Read) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    CDxfFile file;
    if (!file.Open(source)) {
        std::printf("REFUSED\n");
        return 0;
    }
    std::int32_t header, tables, blocks, entities;
    file.FindSections(header, tables, blocks, entities);
    std::map<std::pair<std::string, std::string>, int> counts;
    if (entities != -1) {
        file.SetReadPosition(entities);
        char code[CDxfFile::LineBufferSize];
        char value[CDxfFile::LineBufferSize];
        std::string type;
        std::string layer;
        auto flush = [&] {
            if (!type.empty() && type != "VERTEX" && type != "SEQEND" && type != "ATTRIB") {
                ++counts[{type, layer}];
            }
            type.clear();
            layer.clear();
        };
        while (file.ReadGroup(code, sizeof code, value, sizeof value)) {
            const int c = CDxfFile::ParseInt(code);
            if (c == 0) {
                flush();
                if (CDxfFile::CompareNoCase(value, "ENDSEC") == 0 ||
                    CDxfFile::CompareNoCase(value, "EOF") == 0) {
                    break;
                }
                type = CDxfFile::UpperNoCase(value);
            } else if (c == 8 && layer.empty()) {
                layer = value;
            }
        }
        flush();
    }
    for (const auto& [key, n] : counts) {
        std::printf("%s\t%s\t%d\n", key.first.c_str(), key.second.c_str(), n);
    }
    return 0;
}
