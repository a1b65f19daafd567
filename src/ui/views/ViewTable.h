#pragma once
#include <array>

namespace korvade {

// View codes of the main window's nine panel pairs.
namespace view {
inline constexpr int Out1 = 4;
inline constexpr int Out4 = 7;
inline constexpr int Comp = 8;
inline constexpr int Delay = 9;
inline constexpr int Gain = 10;
inline constexpr int Matrix = 11;
inline constexpr int Gate = 12;
}  // namespace view

// One view: its button in the function bar and the graph and parameter groups it shows.
struct ViewInfo {
    int code;
    const char* button;
    const char* caption;
    const char* graphGroup;
    const char* paramGroup;
};

// The views in the order of their buttons, left to right.
inline constexpr std::array<ViewInfo, 9> kViews{{
    {view::Gain, "rzbMenuGain", "Gain", "rzgFftGain", "rzgParamGain"},
    {view::Gate, "rzbMenuGate", "Gate", "rzgFftGate", "rzgParamGate"},
    {view::Comp, "rzbMenuComp", "Comp", "rzgFftComp", "rzgParamComp"},
    {view::Delay, "rzbMenuDelay", "Delay", "rzgFftDelay", "rzgParamDelay"},
    {view::Matrix, "rzbMenuMatrix", "Matrix", "rzgFftMatrix", "rzgParamMatrix"},
    {4, "rzbMenuOut1", "Out1", "rzgFftOut1", "rzgParamOut1"},
    {5, "rzbMenuOut2", "Out2", "rzgFftOut2", "rzgParamOut2"},
    {6, "rzbMenuOut3", "Out3", "rzgFftOut3", "rzgParamOut3"},
    {7, "rzbMenuOut4", "Out4", "rzgFftOut4", "rzgParamOut4"},
}};

}  // namespace korvade
