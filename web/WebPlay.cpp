// The page's way into the game: one live game, driven from JavaScript through these C functions.
// Strings go in as UTF-8 and come back as UTF-8 that stays valid until the next call that returns one.

#include "sim/play/LiveGame.h"

#include "sim/content/InputSettings.h"
#include "sim/play/DemoLevel.h"
#include "sim/play/JsonLine.h"

#include <emscripten/emscripten.h>

#include <string>

namespace
{
/// In the module's own file system: the page reads it back for a download.
constexpr const char* TracePath = "/tmp/skarnet-run.jsonl";

FLiveGame& Game()
{
    static FLiveGame Live;
    return Live;
}

const char* Keep(std::string Text)
{
    static std::string Kept;
    Kept = std::move(Text);
    return Kept.c_str();
}
} // namespace

extern "C"
{
    /// The built-in demo level's text and the name its diagnostics give it.
    EMSCRIPTEN_KEEPALIVE const char* skarnet_demo_level()
    {
        return Keep(std::string(GetDemoLevelText()));
    }
    EMSCRIPTEN_KEEPALIVE const char* skarnet_demo_level_name()
    {
        return DemoLevelFileName;
    }

    /// [{"name", "axis": bool, "key", "scale", "event"}] in the order the player character binds them.
    EMSCRIPTEN_KEEPALIVE const char* skarnet_input_settings()
    {
        FJsonLine Line;
        Line.Begin();
        Line.Key("mappings").BeginArray();
        for (const Content::FInputMapping& Mapping : Content::GetInputMappings())
        {
            Line.BeginObject().Key("name").String(Mapping.Name).Key("axis").Bool(Mapping.bAxis);
            Line.Key("key").String(Mapping.Key).Key("scale").Number(Mapping.Scale);
            Line.Key("event").String(Mapping.Event).EndObject();
        }
        Line.EndArray();
        Line.End();
        return Keep(Line.Text());
    }

    /// 0 once the level plays, else the exit code `skarnet play` gives it; skarnet_diagnostics says why.
    EMSCRIPTEN_KEEPALIVE int skarnet_load(const char* Text, const char* FileName, int bScriptedInput)
    {
        FPlayOptions Options;
        Options.TracePath = TracePath;
        Options.bScriptedInput = bScriptedInput != 0;
        return Game().Load(Text, FileName, Options);
    }
    EMSCRIPTEN_KEEPALIVE const char* skarnet_diagnostics()
    {
        return Game().GetDiagnostics().c_str();
    }

    EMSCRIPTEN_KEEPALIVE void skarnet_set_axis(const char* Axis, float Value)
    {
        Game().SetAxis(Axis, Value);
    }
    EMSCRIPTEN_KEEPALIVE void skarnet_add_axis_once(const char* Axis, float Value)
    {
        Game().AddAxisOnce(Axis, Value);
    }
    EMSCRIPTEN_KEEPALIVE void skarnet_press(const char* Action)
    {
        Game().PressAction(Action);
    }
    EMSCRIPTEN_KEEPALIVE void skarnet_release(const char* Action)
    {
        Game().ReleaseAction(Action);
    }

    /// One fixed step: 1, or 0 once play has stopped.
    EMSCRIPTEN_KEEPALIVE int skarnet_step()
    {
        return Game().Step() ? 1 : 0;
    }
    EMSCRIPTEN_KEEPALIVE double skarnet_frame()
    {
        return static_cast<double>(Game().GetFrame());
    }
    EMSCRIPTEN_KEEPALIVE float skarnet_step_seconds()
    {
        return Game().GetStep();
    }

    EMSCRIPTEN_KEEPALIVE const char* skarnet_scene()
    {
        return Keep(Game().DescribeScene());
    }
    EMSCRIPTEN_KEEPALIVE const char* skarnet_frame_state()
    {
        return Keep(Game().DescribeFrame());
    }
    EMSCRIPTEN_KEEPALIVE const char* skarnet_actor(const char* Name)
    {
        return Keep(Game().DescribeActor(Name));
    }

    /// The trace so far, or "skarnet: REASON" when it cannot be read back.
    EMSCRIPTEN_KEEPALIVE const char* skarnet_trace()
    {
        std::string Text, Error;
        if (!Game().ReadTrace(Text, Error))
        {
            return Keep("skarnet: " + Error);
        }
        return Keep(std::move(Text));
    }
}

int main()
{
    // The page loads a level when it is ready; the module's runtime stays for its calls.
    return 0;
}
