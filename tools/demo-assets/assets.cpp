/*
 * Builds every asset of the sample demo as named byte blocks and writes them to a directory.
 * BuildAssets paints canvases and encodes them as TGA, JPEG or PNG, serialises the city model, and
 * composes a tracker module. It then renders the module, encodes it as Ogg Vorbis, and appends a
 * timing description. The list keeps the order of these steps. A failing step stops the build,
 * leaving the files added so far in the list.
 */
#include "tools/demo-assets/assets.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "geometry/model_writer.h"
#include "tools/demo-assets/audio_render.h"
#include "tools/demo-assets/city.h"
#include "tools/demo-assets/image_writers.h"
#include "tools/demo-assets/song.h"
#include "tools/demo-assets/textures.h"
#include "tools/demo-assets/textures3d.h"

namespace {

// Empty output counts as an encoder failure, and the name goes into the message.
bool Add(std::vector<AssetFile>& files, const char* name, std::vector<uint8_t> bytes, std::string& error)
{
    if (bytes.empty()) {
        error = std::string("could not encode ") + name;
        return false;
    }
    files.push_back({name, std::move(bytes)});
    return true;
}

// Every JPEG here is encoded at quality 90.
bool AddJpeg(std::vector<AssetFile>& files, const char* name, const Canvas& c, std::string& error)
{
    return Add(files, name, EncodeJpeg(c.ToRgb(), c.Width(), c.Height(), 90), error);
}

// The textures of the 3D parts.
bool Build3dTextures(std::vector<AssetFile>& files, std::string& error)
{
    Canvas flare = PaintSunFlare();
    // The && chain stops at the first failure, whose message Add has already set.
    return Add(files, "flare_sun.png", EncodePng(flare.ToRgb(), flare.Width(), flare.Height(), 3), error) &&
           AddJpeg(files, "env_sunset.jpg", PaintSunsetSphereMap(), error) &&
           AddJpeg(files, "env_ice.jpg", PaintIceSphereMap(), error) &&
           AddJpeg(files, "tunnel.jpg", PaintTunnel(), error) && AddJpeg(files, "cone.jpg", PaintCone(), error) &&
           AddJpeg(files, "landgrid.jpg", PaintLandGrid(), error) &&
           AddJpeg(files, "landscape_modulator.jpg", PaintLandscapeModulator(), error) &&
           AddJpeg(files, "facade.jpg", PaintFacade(), error) && AddJpeg(files, "pavement.jpg", PaintPavement(), error);
}

}  // namespace

bool BuildAssets(std::vector<AssetFile>& files, std::string& error)
{
    // Cleared first so that a second call does not append to an earlier list.
    files.clear();
    Canvas logo = PaintLogo();
    Canvas greets = PaintGreets();
    Canvas flare = PaintFlare();
    Canvas plasma = PaintPlasma();
    Canvas sunset = PaintSunset();
    if (!Add(files, "logo.tga", EncodeTga(logo.ToRgba(), logo.Width(), logo.Height(), 32), error) ||
        !Add(files, "sunset.tga", EncodeTga(sunset.ToRgb(), sunset.Width(), sunset.Height(), 24), error) ||
        !Add(files, "plasma.jpg", EncodeJpeg(plasma.ToRgb(), plasma.Width(), plasma.Height(), 90), error) ||
        !Add(files, "greets.png", EncodePng(greets.ToRgba(), greets.Width(), greets.Height(), 4), error) ||
        !Add(files, "flare.png", EncodePng(flare.ToRgba(), flare.Width(), flare.Height(), 4), error))
        return false;
    if (!Build3dTextures(files, error)) return false;
    std::vector<uint8_t> city;
    if (!WriteModel(BuildCity(), &city, &error)) return false;
    files.push_back({"modelCubos.bin", std::move(city)});

    SongLayout layout = MakeSongLayout();
    std::vector<uint8_t> xm = WriteXm(ComposeSong(layout));
    if (xm.empty()) {
        error = "could not write the module";
        return false;
    }
    RenderedAudio audio;
    // The module is rendered at 44100 Hz before xm is moved into the list below.
    if (!RenderModule(xm, 44100, audio)) {
        error = "libopenmpt could not load the module";
        return false;
    }
    if (!Add(files, "music.ogg", EncodeOggVorbis(audio, 0.5), error)) return false;
    // Moved only here, after RenderModule has read it.
    files.push_back({"music.xm", std::move(xm)});
    std::string timing = DescribeTiming(layout);
    files.push_back({"timing.txt", std::vector<uint8_t>(timing.begin(), timing.end())});
    return true;
}

bool WriteAssets(const std::vector<AssetFile>& files, const std::string& directory, std::string& error)
{
    // An existing directory is accepted; its parent is not created.
    if (mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create " + directory + ": " + std::strerror(errno);
        return false;
    }
    for (const AssetFile& f : files) {
        const std::string path = directory + "/" + f.name;
        const std::string temp = path + ".part";
        FILE* out = std::fopen(temp.c_str(), "wb");
        if (!out) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            return false;
        }
        bool ok = std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
        // fclose comes first in the expression, so the file is closed even after a short write.
        ok = std::fclose(out) == 0 && ok;
        // On any failure the temporary file is removed; files written before it stay in place.
        if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
            error = "cannot write " + path;
            std::remove(temp.c_str());
            return false;
        }
    }
    return true;
}
