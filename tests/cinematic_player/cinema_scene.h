#pragma once
// A playing scene for the cinematic player, built in code on top of the
// first-person scene: the level switcher, the director with its cinema fade
// and HUD canvas, the camera brain, the cinematic player with all 21 slots
// (one-second timelines whose end signal calls FinCine), the commander's
// figure, the audio source faded after the base cinematic, the two water
// meshes with their materials, and stand-ins that record what the food
// mission, the Gaia puzzle and the water boss are asked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/camera_rig.h"
#include "engine/anim/timeline.h"
#include "engine/audio/audio_source.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/material.h"
#include "enemies/gestor_ia.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "spine_scene.h"

namespace corvalt::test {

// Stands in for components of later work that the cinematic player calls
// by name (the food mission, the Gaia puzzle, the water boss).
class CallRecorder : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CallRecorder>& t) {
        t.op("Contador", &CallRecorder::Contador)
            .op("FinOkCine", &CallRecorder::FinOkCine)
            .op("Revisame", &CallRecorder::Revisame)
            .op("VeteIni", &CallRecorder::VeteIni);
    }
    void Contador() { calls.push_back("Contador"); }
    void FinOkCine() { calls.push_back("FinOkCine"); }
    void Revisame() { calls.push_back("Revisame"); }
    void VeteIni() { calls.push_back("VeteIni"); }
    int count(const std::string& op) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), op));
    }
    std::vector<std::string> calls;
};

inline std::shared_ptr<eng::Timeline> endingTimeline(float duration) {
    auto t = std::make_shared<eng::Timeline>();
    t->path = "inline timeline";
    t->duration = duration;
    eng::TimelineTrack story;
    story.name = "Story";
    eng::TimelineSignal end;
    end.time = duration - 0.1f;
    end.name = "FinCine";
    story.signals.push_back(end);
    t->tracks.push_back(story);
    return t;
}

inline std::shared_ptr<eng::Material> material(const std::string& name) {
    auto m = std::make_shared<eng::Material>();
    m->name = name;
    return m;
}

class CinemaScene {
public:
    static constexpr float kCinemaSeconds = 1.0f;

    explicit CinemaScene(int mapa = 3) {
        s.w->services() = s.w.services().view();
        s.w.services().tracer.enable("all");
        if (!s.w.registry().find("CallRecorder")) s.w.registry().add<CallRecorder>("CallRecorder");

        switcher = &s.w.make("GesSwitchLV").addComponent<GesSwitchLV>();
        s.w.make("GestorIA").addComponent<GestorIA>();
        brainObject = &s.w.make("CinemaCamera");
        brain = &brainObject->addComponent<eng::CameraBrain>();
        brain->setEnabled(false);

        eng::GameObject* hudObject = s.fader->gameObject().parent();
        hud = hudObject->getComponent<eng::Canvas>();
        eng::GameObject& fondo = s.w.make("cinemaFondo", hudObject);
        fondo.addComponent<eng::CanvasGroup>().alpha = 1.0f;
        cinemaFondo = &fondo.addComponent<UIEffects>();
        s.director->mapaNow = mapa;
        s.director->cinemaFondo = cinemaFondo;
        s.director->CVControles = hud;
        s.director->miCamara = s.cam;
        s.director->timeFade = 0.5f;

        eng::GameObject& p = s.w.make("Cinematics");
        cinematics = &p;
        player = &p.addComponent<GesTimeLine>();
        s.director->camTrailer = player;
        player->miBrain = brain;
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22}) addSlot(n);
        eng::GameObject& bueno = s.w.make("vdGVBueno", &p);
        vdGVBueno = &bueno.addComponent<eng::TimelineDirector>();
        vdGVBueno->playOnAwake = false;
        vdGVBueno->timeline = endingTimeline(kCinemaSeconds);
        player->vdGVBueno = vdGVBueno;

        commander = &s.w.make("Comander");
        player->Comander = commander;
        food = &s.w.make("GesFoodMision").addComponent<CallRecorder>();
        player->gestItemFood = &food->gameObject();
        gaia = &s.w.make("PuzzGaia").addComponent<CallRecorder>();
        player->puzGaia = &gaia->gameObject();
        waterBoss = &s.w.make("CtrlJumpBoss").addComponent<CallRecorder>();
        player->mCtrl = &waterBoss->gameObject();
        waterAgent = &waterBoss->gameObject().addComponent<eng::NavAgent>();

        audio = &s.w.make("miaudio").addComponent<eng::AudioSource>();
        audio->clip = "BaseAmbient";
        audio->volume = 0.8f;
        audio->loop = true;
        player->miaudio = audio;

        mat1Ini = material("mat1Ini");
        mat2Ini = material("mat2Ini");
        mat1end = material("mat1end");
        mat2end = material("mat2end");
        player->mat1Ini = mat1Ini;
        player->mat2Ini = mat2Ini;
        player->mat1end = mat1end;
        player->mat2end = mat2end;
        mesh1 = &s.w.make("WaterMesh1").addComponent<eng::MeshRenderer>();
        mesh2 = &s.w.make("WaterMesh2").addComponent<eng::MeshRenderer>();
        player->meshMat1 = mesh1;
        player->meshMat2 = mesh2;
    }

    // Every object goes live and the first frame runs.
    void finish() {
        s.finish();
        audio->Play();
        s.w.logged().clear();
    }

    eng::TimelineDirector* slot(int n) const { return player->slotFor(n); }

    // Trace lines of a channel that start with `text`.
    int traced(const std::string& channel, const std::string& text) {
        const std::string prefix = "trace " + channel + ": " + text;
        int n = 0;
        for (const eng::LogLine& l : s.w.logged().lines())
            if (l.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // A message shown by key (the message trace gives key and text).
    int shown(const std::string& key) { return traced("messages", key + " \""); }
    int messages() { return traced("messages", ""); }
    bool logged(const std::string& line) { return s.w.logged().contains(line); }

    SpineScene s;
    GesSwitchLV* switcher = nullptr;
    GesTimeLine* player = nullptr;
    eng::GameObject* cinematics = nullptr;
    eng::GameObject* brainObject = nullptr;
    eng::CameraBrain* brain = nullptr;
    eng::Canvas* hud = nullptr;
    UIEffects* cinemaFondo = nullptr;
    eng::TimelineDirector* vdGVBueno = nullptr;
    eng::GameObject* commander = nullptr;
    CallRecorder* food = nullptr;
    CallRecorder* gaia = nullptr;
    CallRecorder* waterBoss = nullptr;
    eng::NavAgent* waterAgent = nullptr;
    eng::AudioSource* audio = nullptr;
    std::shared_ptr<eng::Material> mat1Ini, mat2Ini, mat1end, mat2end;
    eng::MeshRenderer* mesh1 = nullptr;
    eng::MeshRenderer* mesh2 = nullptr;

private:
    void addSlot(int n) {
        eng::GameObject& o = s.w.make(GesTimeLine::slotName(n), cinematics);
        auto& d = o.addComponent<eng::TimelineDirector>();
        d.playOnAwake = false;
        d.timeline = endingTimeline(kCinemaSeconds);
        // The end signal reaches the cinematic player the way the levels
        // wire it: a receiver of the signal's name.
        eng::SignalReaction end;
        end.signal = "FinCine";
        end.reaction.addListener([this] { player->FinCine(); });
        d.receivers.push_back(std::move(end));
        player->*slotField(n) = &d;
    }
    static eng::Ref<eng::TimelineDirector> GesTimeLine::*slotField(int n) {
        switch (n) {
            case 1: return &GesTimeLine::vdIntro;
            case 2: return &GesTimeLine::vdStSewer;
            case 3: return &GesTimeLine::vdStBase;
            case 4: return &GesTimeLine::vdStFood;
            case 5: return &GesTimeLine::vdStEnergy;
            case 6: return &GesTimeLine::vdStWeapon;
            case 7: return &GesTimeLine::vdStCaida;
            case 8: return &GesTimeLine::vsStCapture;
            case 9: return &GesTimeLine::videoComander;
            case 10: return &GesTimeLine::videoHunter;
            case 11: return &GesTimeLine::vdLibera100;
            case 12: return &GesTimeLine::vdNewEnding;
            case 13: return &GesTimeLine::video3Kernel;
            case 14: return &GesTimeLine::vsGameOver;
            case 15: return &GesTimeLine::videoRata;
            case 16: return &GesTimeLine::videoFinCorp;
            case 17: return &GesTimeLine::videoMision;
            case 18: return &GesTimeLine::vdComanHero;
            case 21: return &GesTimeLine::vdDrTempo;
            default: return &GesTimeLine::vdWater;
        }
    }
};

}  // namespace corvalt::test
