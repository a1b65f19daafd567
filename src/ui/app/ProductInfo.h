#pragma once

namespace korvade {

// The product's name and version as the editor shows them.
inline constexpr char kProductName[] = "Belmarq DSP Korvade Editor";
inline constexpr char kProductVersion[] = "V1.0";
inline constexpr char kProductTitle[] = "Belmarq DSP Korvade Editor V1.0";
inline constexpr char kReleaseYear[] = "2024";

// Design size of the main window (outer width and height); below it the content scrolls.
inline constexpr int kDesignWidth = 1118;
inline constexpr int kDesignHeight = 720;

}  // namespace korvade
