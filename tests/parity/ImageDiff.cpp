// Compares two screenshots pixel by pixel: the largest difference of any colour channel, and how
// many pixels differ by more than the tolerance. Alpha is left out: a window shows no alpha, and
// each renderer leaves its own byte there.
//   kelpmoor_image_diff A.png B.png TOLERANCE [DIFF.png]
// Prints "worst W, N of T pixels past TOLERANCE" and exits 0 when N is 0, 1 when it is not, 2 when
// an image cannot be read or the sizes differ. DIFF.png, when given, shows the pixels past the
// tolerance in red over a faded copy of A.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

SDL_Surface* LoadRgba(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::fprintf(stderr, "kelpmoor_image_diff: cannot read %s: %s\n", path, SDL_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

const Uint8* Pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kelpmoor_image_diff A.png B.png TOLERANCE [DIFF.png]\n");
        return 2;
    }
    const int tolerance = std::atoi(argv[3]);
    SDL_Surface* a = LoadRgba(argv[1]);
    SDL_Surface* b = LoadRgba(argv[2]);
    int code = 2;
    if (a && b && (a->w != b->w || a->h != b->h)) {
        std::fprintf(stderr, "kelpmoor_image_diff: %s is %dx%d, %s is %dx%d\n", argv[1], a->w, a->h,
                     argv[2], b->w, b->h);
    } else if (a && b) {
        SDL_Surface* diff =
            argc == 5 ? SDL_CreateRGBSurfaceWithFormat(0, a->w, a->h, 32, SDL_PIXELFORMAT_RGBA32)
                      : nullptr;
        int worst = 0;
        long long past = 0;
        for (int y = 0; y < a->h; ++y) {
            for (int x = 0; x < a->w; ++x) {
                const Uint8* p = Pixel(a, x, y);
                const Uint8* q = Pixel(b, x, y);
                int d = 0;
                for (int c = 0; c < 3; ++c) {
                    d = std::max(d, std::abs(int{p[c]} - int{q[c]}));
                }
                worst = std::max(worst, d);
                past += d > tolerance;
                if (diff) {
                    auto* out = static_cast<Uint8*>(diff->pixels) +
                                static_cast<ptrdiff_t>(y) * diff->pitch + x * 4;
                    const Uint8 grey = static_cast<Uint8>((p[0] + p[1] + p[2]) / 12 + 32);
                    out[0] = d > tolerance ? 255 : grey;
                    out[1] = d > tolerance ? 0 : grey;
                    out[2] = d > tolerance ? 0 : grey;
                    out[3] = 255;
                }
            }
        }
        std::printf("worst %d, %lld of %lld pixels past %d\n", worst, past,
                    static_cast<long long>(a->w) * a->h, tolerance);
        if (diff) {
            if (IMG_SavePNG(diff, argv[4]) != 0) {
                std::fprintf(stderr, "kelpmoor_image_diff: cannot write %s\n", argv[4]);
            }
            SDL_FreeSurface(diff);
        }
        code = past == 0 ? 0 : 1;
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return code;
}
