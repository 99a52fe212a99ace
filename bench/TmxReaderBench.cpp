// What reading one large stage map costs: a generated 400 x 200 map with four tile layers and
// 3,000 objects, its layers written as CSV or as base64 of zlib data, the two ways the editor
// saves the game's maps; and the same four layers alone, without the objects, which both
// encodings read alike: what the encodings themselves cost. The text is made once; each
// iteration reads it into a new description, as the preloader does on its worker (freeing it
// again is not counted).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/platform/Base64.h"
#include "world/TiledMapInfo.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr int kLayers = 4;
constexpr int kObjects = 3000;

// A fixed pseudo-random sequence, so every run reads the same map.
class Sequence {
public:
    std::uint32_t next() {
        _state = _state * 1664525u + 1013904223u;
        return _state >> 8;
    }

private:
    std::uint32_t _state = 20240601u;
};

// Ground fills the lower part of the map, the decor layers are sparser, and a few tiles carry
// flip bits, as painted stages do.
std::vector<std::uint32_t> layerCells(int layer, Sequence& random) {
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(kWidth) * kHeight, 0u);
    const std::uint32_t fillPercent[kLayers] = {45, 30, 20, 10};
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const bool low = row > kHeight / 2;
            const std::uint32_t chance = layer == 0 && low ? 90 : fillPercent[layer];
            if (random.next() % 100 >= chance) continue;
            std::uint32_t gid = 1 + random.next() % 240;
            if (random.next() % 16 == 0) gid |= 0x80000000u;
            cells[static_cast<std::size_t>(row) * kWidth + column] = gid;
        }
    }
    return cells;
}

std::string csv(const std::vector<std::uint32_t>& cells) {
    std::string out = "\n";
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            out += std::to_string(cells[static_cast<std::size_t>(row) * kWidth + column]);
            if (row != kHeight - 1 || column != kWidth - 1) out += ',';
        }
        out += '\n';
    }
    return out;
}

std::string zlibBase64(const std::vector<std::uint32_t>& cells) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(cells.size() * 4);
    for (std::uint32_t cell : cells) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(cell >> shift));
    }
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::abort();
    }
    packed.resize(size);
    return "\n   " + engine::base64::encode(packed) + "\n  ";
}

std::string object(int id, Sequence& random) {
    const int x = static_cast<int>(random.next() % (kWidth * 32));
    const int y = static_cast<int>(random.next() % (kHeight * 32));
    std::string out = "  <object id=\"" + std::to_string(id) + "\" name=\"thing" + std::to_string(id) + "\" type=\"" +
                      std::to_string(random.next() % 300) + "\" x=\"" + std::to_string(x) + ".5\" y=\"" +
                      std::to_string(y) + "\" width=\"32\" height=\"64\">\n";
    out += "   <properties>\n";
    out += "    <property name=\"joints\" value=\"" + std::to_string(id + 1) + "," + std::to_string(id + 2) + "\"/>\n";
    out += "    <property name=\"speed\" type=\"float\" value=\"" + std::to_string(random.next() % 400) + ".25\"/>\n";
    out += "    <property name=\"path\" value=\"[[0,0],[200,0],[200,-64]]\"/>\n";
    out += "   </properties>\n";
    if (id % 10 == 0) out += "   <polygon points=\"0,0 32,0 32,-16 16,-24 0,-16\"/>\n";
    out += "  </object>\n";
    return out;
}

std::string generatedMap(bool zlib, bool withObjects) {
    Sequence random;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
                      "width=\"400\" height=\"200\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" "
                      "nextlayerid=\"6\" nextobjectid=\"3001\">\n"
                      " <properties>\n  <property name=\"zone\" value=\"1\"/>\n </properties>\n"
                      " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"256\" "
                      "columns=\"16\">\n  <image source=\"ground.png\" width=\"512\" height=\"512\"/>\n </tileset>\n";
    const char* names[kLayers] = {"ground", "decor", "front", "sky"};
    for (int layer = 0; layer < kLayers; ++layer) {
        const std::vector<std::uint32_t> cells = layerCells(layer, random);
        xml += " <layer id=\"" + std::to_string(layer + 1) + "\" name=\"" + names[layer] +
               "\" width=\"400\" height=\"200\">\n";
        xml += zlib ? "  <data encoding=\"base64\" compression=\"zlib\">" + zlibBase64(cells)
                    : "  <data encoding=\"csv\">" + csv(cells);
        xml += "</data>\n </layer>\n";
    }
    xml += " <objectgroup id=\"5\" name=\"objects\">\n";
    for (int id = 1; withObjects && id <= kObjects; ++id) xml += object(id, random);
    xml += " </objectgroup>\n</map>\n";
    return xml;
}

void readMap(benchmark::State& state, bool zlib, bool withObjects = true) {
    const std::string xml = generatedMap(zlib, withObjects);
    for (auto _ : state) {
        engine::RefPtr<TiledMapInfo> map = TiledMapInfo::loadFromString(xml);
        if (!map || map->getLayers().size() != kLayers) {
            state.SkipWithError("the generated map did not read");
            return;
        }
        benchmark::DoNotOptimize(map->getLayers().back()->cells.data());
        // Letting go of the description happens when the stage ends, not while it loads.
        state.PauseTiming();
        map = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xml.size()));
}

void BM_ReadMapCsv(benchmark::State& state) { readMap(state, false); }
void BM_ReadMapZlib(benchmark::State& state) { readMap(state, true); }
void BM_ReadLayersCsv(benchmark::State& state) { readMap(state, false, false); }
void BM_ReadLayersZlib(benchmark::State& state) { readMap(state, true, false); }

BENCHMARK(BM_ReadMapCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayersCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayersZlib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
