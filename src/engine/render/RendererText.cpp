// Texts: each laid-out piece rasterised once per change of the text, then drawn as a quad.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include "engine/core/Node.h"
#include "engine/render/RendererInternal.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

namespace engine::render {

namespace {

// White glyphs with coverage in alpha; bold pieces overdrawn side by side.
SDL_Surface* RasterisePiece(const ui::TextPiece& piece) {
    TTF_Font* face = ui::FontLibrary::Use(piece.font);
    SDL_Surface* glyphs =
        face ? TTF_RenderUTF8_Blended(face, piece.text.c_str(), SDL_Color{255, 255, 255, 255})
             : nullptr;
    // A null result reaches the caller, which then stores the piece without a texture.
    if (!glyphs || piece.boldStroke <= 0) {
        return glyphs;
    }
    // The copies shift right by up to boldStroke pixels, so glyphs 40 wide with a stroke of 2 need
    // a surface 42 wide.
    SDL_Surface* bold = SDL_CreateRGBSurfaceWithFormat(0, glyphs->w + piece.boldStroke, glyphs->h,
                                                       32, SDL_PIXELFORMAT_RGBA32);
    // Without the wider surface the piece falls back to its plain glyphs.
    if (!bold) {
        return glyphs;
    }
    // Transparent white, so that blending the white glyphs over it keeps them white.
    SDL_FillRect(bold, nullptr, SDL_MapRGBA(bold->format, 255, 255, 255, 0));
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    // The upper bound is included: a stroke of 2 blits at 0, 1 and 2, the last copy ending at the
    // right edge.
    for (int dx = 0; dx <= piece.boldStroke; ++dx) {
        // Built anew for each copy, because SDL_BlitSurface writes the clipped rectangle back into
        // it.
        SDL_Rect at{dx, 0, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, bold, &at);
    }
    SDL_FreeSurface(glyphs);
    return bold;
}

}  // namespace

void Renderer::DrawText(ui::Text& text, const DrawState& state, Vec2 offset,
                        const Color* overrideColor) {
    if (text.text.empty() || planning_) {
        return;
    }
    Rect rect = text.GetNode()->GetRect();
    // Length of one vertical unit after the transform: a matrix that scales y by 2 gives 2. Sizes
    // and positions below are divided by it, hence the exit at zero.
    float ppu = state.matrix.ApplyVector({0, 1}).Length();
    if (ppu <= 0.0f ||
        (rect.width <= 0.0f && text.horizontalOverflow == ui::HorizontalWrapMode::Wrap)) {
        return;
    }
    auto found = texts_.find(text.InstanceId());
    // An id whose entry has an expired owner counts as new too, so the entry is rebuilt, not
    // reused.
    const bool fresh = found == texts_.end() || found->second->alive.expired();
    const bool budgeted = fresh && newTextBudget_ > 0.0;
    if (budgeted) {
        // A screen full of new texts (a scene or panel appearing) is laid out and rasterised
        // over a few frames instead of one long one; a text that only changed never waits.
        if (newTextsThisFrame_ > 0 && newTextSeconds_ > newTextBudget_) {
            if (signing_) {
                signChanged_ = true;  // cannot be signed before it is rasterised
            } else {
                ++stats_.textsDeferred;
            }
            return;
        }
        // While this count is zero the check above cannot defer, so one text gets through even if
        // it alone costs more than the budget.
        ++newTextsThisFrame_;
    }
    const uint64_t started = budgeted ? SDL_GetPerformanceCounter() : 0;
    // Laid out before LayoutGeneration is read below, so the entry is compared with the state
    // after this layout.
    const ui::TextLayoutResult& layout = text.LayoutFor(ppu, rect.Size());
    auto& entry = found != texts_.end() ? found->second : texts_[text.InstanceId()];
    if (!entry) {
        entry = std::make_unique<TextEntry>();
    }
    // The size check also protects the draw loop, which indexes entry->pieces by the layout's
    // piece numbers.
    if (entry->alive.expired() || entry->generation != text.LayoutGeneration() ||
        entry->pieces.size() != layout.pieces.size()) {
        entry->Release();
        entry->alive = text.Liveness();
        entry->generation = text.LayoutGeneration();
        entry->serial = ++textSerial_;
        for (const ui::TextPiece& piece : layout.pieces) {
            TextEntry::Piece out;
            if (piece.font) {
                SDL_Surface* surface = RasterisePiece(piece);
                if (surface) {
                    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                    out.w = surface->w;
                    out.h = surface->h;
                    if (surface_) {
                        out.pixels.w = surface->w;
                        out.pixels.h = surface->h;
                        out.pixels.rgba.resize(static_cast<size_t>(surface->w) *
                                               static_cast<size_t>(surface->h) * 4);
                        // Rows are repacked to exactly w * 4 bytes, since the surface's pitch may
                        // be wider. On failure the copy is emptied and the quad is drawn without
                        // it.
                        if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format,
                                              surface->pixels, surface->pitch,
                                              SDL_PIXELFORMAT_RGBA32, out.pixels.rgba.data(),
                                              surface->w * 4) != 0) {
                            out.pixels = {};
                        }
                    }
                    SDL_FreeSurface(surface);
                    if (out.texture) {
                        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
                    }
                }
                ++stats_.textRasterisations;
            }
            // Pushed even without a font or texture, so that index i means the same piece here and
            // in the layout.
            entry->pieces.push_back(out);
        }
    }
    if (budgeted) {
        newTextSeconds_ += static_cast<double>(SDL_GetPerformanceCounter() - started) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    }
    float alpha = state.alpha * text.DrawAlpha();
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
        const ui::TextPiece& piece = layout.pieces[i];
        const TextEntry::Piece& tex = entry->pieces[i];
        if (!tex.texture) {
            continue;
        }
        Color c;
        if (overrideColor) {
            c = *overrideColor;
            // The override replaces the colour, but a piece with its own colour keeps its
            // transparency: override alpha 1, piece alpha 0.5 and state alpha 0.5 give 0.25, if
            // DrawAlpha is 1.
            if (!piece.baseColor) {
                c.a *= piece.color.a;
            }
        } else {
            c = piece.baseColor ? text.color : piece.color.WithAlpha(piece.color.a * text.color.a);
            c = c * text.TintColor();
        }
        c.a *= alpha;
        float w = static_cast<float>(tex.w) / ppu;
        float h = static_cast<float>(tex.h) / ppu;
        float x = rect.x + piece.x / ppu + offset.x;
        // piece.y runs down from the rectangle's top while y here runs up: y 10, height 50,
        // piece.y 20 and ppu 2 give 50 before the offset.
        float top = rect.y + rect.height - piece.y / ppu + offset.y;
        signText_ = entry->serial;
        DrawQuad(tex.texture, nullptr, nullptr, Rect(x, top - h, w, h), state.matrix, c, false,
                 true, tex.pixels.rgba.empty() ? nullptr : &tex.pixels);
    }
    // Cleared so that quads drawn after this text do not carry its serial.
    signText_ = 0;
}

}  // namespace engine::render
