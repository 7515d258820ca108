#include "web/WebEvents.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string_view>

#include "app/FrameHost.h"
#include "input/Input.h"
#include "web/WebCanvas.h"

namespace {

engine::WebEvents* current = nullptr;

constexpr const char* Canvas = "#canvas";

// The scripted finger, dispatched to the canvas as a touch of its own identifier at CSS pixels
// from the canvas's top-left corner.
EM_JS(void, quarvel_dispatch_touch, (int down, double cssX, double cssY), {
  const canvas = document.querySelector('#canvas');
  const box = canvas.getBoundingClientRect();
  const touch = new Touch({
    identifier : 424242,
    target : canvas,
    clientX : box.left + cssX,
    clientY : box.top + cssY,
    pageX : box.left + cssX + window.scrollX,
    pageY : box.top + cssY + window.scrollY,
    screenX : box.left + cssX,
    screenY : box.top + cssY,
  });
  const held = down ? [touch] : [];
  canvas.dispatchEvent(new TouchEvent(down ? 'touchstart' : 'touchend', {
    touches : held,
    targetTouches : held,
    changedTouches : [touch],
    bubbles : true,
    cancelable : true,
  }));
});

// The page's own history entry, pushed on a user's gesture (browsers skip entries pushed without
// one when going back); going back to the entry below it is the back key.
EM_JS(void, quarvel_watch_history, (), {
  let armed = false;
  const arm = function() {
    if (armed) return;
    armed = true;
    history.pushState({quarvel : true}, "");
  };
  window.addEventListener('pointerdown', arm, true);
  window.addEventListener('touchstart', arm, true);
  window.addEventListener('keydown', arm, true);
  window.addEventListener(
      'popstate', function() {
        armed = false;
        Module['_quarvel_web_back']();
      });
});

// The phone's on-screen keyboard: a hidden text box that takes the focus while a text field of
// the game has it. What the keyboard types arrives as its input events, passed on as text; the
// box is emptied after each, so erasing and Enter come through as keys.
EM_JS(void, quarvel_keyboard_create, (), {
  const box = document.createElement('input');
  box.id = 'quarvel-keyboard';
  box.type = 'text';
  box.autocomplete = 'off';
  box.setAttribute('autocorrect', 'off');
  box.setAttribute('autocapitalize', 'off');
  box.spellcheck = false;
  // 16 px keeps mobile browsers from zooming in on focus; the box itself is never seen.
  box.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                      'font-size:16px;pointer-events:none';
  box.addEventListener(
      'input', function(event) {
        const text = event.data || box.value;
        box.value = "";
        if (!text) return;
        const utf8 = allocateUTF8(text);
        Module['_quarvel_web_text'](utf8);
        _free(utf8);
      });
  document.body.appendChild(box);
});

EM_JS(void, quarvel_keyboard_show, (int show), {
  const box = document.getElementById('quarvel-keyboard');
  if (show)
    box.focus({preventScroll : true});
  else
    box.blur();
});

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  auto& events = *static_cast<engine::WebEvents*>(user);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    const double x = static_cast<double>(t.targetX), y = static_cast<double>(t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (events.finger == engine::WebEvents::NoFinger && !events.mouseHeld) {
        events.finger = static_cast<int>(t.identifier);
        events.PointerDown(x, y);
      }
    } else if (static_cast<int>(t.identifier) == events.finger) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        events.PointerMove(x, y);
      } else {
        events.finger = engine::WebEvents::NoFinger;
        events.PointerUp(x, y);
      }
    }
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  auto& events = *static_cast<engine::WebEvents*>(user);
  const double x = static_cast<double>(event->targetX), y = static_cast<double>(event->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0 && !events.mouseHeld &&
      events.finger == engine::WebEvents::NoFinger) {
    events.mouseHeld = true;
    events.PointerDown(x, y);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && events.mouseHeld) {
    events.PointerMove(x, y);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button == 0 && events.mouseHeld) {
    events.mouseHeld = false;
    events.PointerUp(x, y);
  }
  return EM_TRUE;
}

engine::Key ToKey(std::string_view code) {
  if (code == "Escape") return engine::Key::Escape;
  if (code == "Backspace") return engine::Key::Backspace;
  if (code == "Delete") return engine::Key::Delete;
  if (code == "Enter" || code == "NumpadEnter") return engine::Key::Enter;
  if (code == "Tab") return engine::Key::Tab;
  if (code == "Space") return engine::Key::Space;
  if (code == "ArrowLeft") return engine::Key::Left;
  if (code == "ArrowRight") return engine::Key::Right;
  if (code == "ArrowUp") return engine::Key::Up;
  if (code == "ArrowDown") return engine::Key::Down;
  if (code == "Home") return engine::Key::Home;
  if (code == "End") return engine::Key::End;
  return engine::Key::Unknown;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
  const engine::Key key = ToKey(event->code);
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    const bool erase = key == engine::Key::Backspace || key == engine::Key::Delete;
    // Held erase keys repeat, as in any text field; other keys report one press.
    if (key != engine::Key::Unknown && (!event->repeat || erase)) engine::Input::QueueKeyDown(key);
    // A printable key's text is one character (UTF-8), "Enter" and the like are longer names.
    // While the keyboard's box has the focus, the text comes from its input events instead.
    const std::string_view text = event->key;
    const bool printable = !text.empty() && (text.size() == 1 || static_cast<unsigned char>(text[0]) >= 0x80) &&
                           !event->ctrlKey && !event->metaKey && !event->altKey;
    if (printable && text.size() <= 4 && !static_cast<engine::WebEvents*>(user)->KeyboardShown())
      engine::Input::QueueText(std::string(text));
    return key != engine::Key::Unknown || (printable && !static_cast<engine::WebEvents*>(user)->KeyboardShown());
  }
  if (key != engine::Key::Unknown) engine::Input::QueueKeyUp(key);
  return key != engine::Key::Unknown;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  static_cast<engine::WebEvents*>(user)->SetHidden(event->hidden);
  return EM_FALSE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quarvel_web_back() {
  if (current) current->Back();
}

extern "C" EMSCRIPTEN_KEEPALIVE void quarvel_web_text(const char* utf8) {
  if (current) engine::Input::QueueText(utf8);
}

namespace engine {

WebEvents::WebEvents(FrameHost& host, WebCanvas& canvas) : host_(host), canvas_(canvas) {
  current = this;
  emscripten_set_touchstart_callback(Canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(Canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(Canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(Canvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(Canvas, this, EM_TRUE, OnMouse);
  // Moves and releases outside the canvas still belong to a press begun on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  quarvel_watch_history();
  quarvel_keyboard_create();
  Input::SetScriptedPointerRoute([this](Input::ScriptedPhase phase, Vector2 screenPoint) {
    // Back from the screen's bottom-left pixels to the canvas's CSS pixels.
    const double ratio = canvas_.PixelRatio();
    const double cssX = static_cast<double>(screenPoint.x) / ratio;
    const double cssY = (static_cast<double>(canvas_.DrawableHeight()) - static_cast<double>(screenPoint.y)) / ratio;
    quarvel_dispatch_touch(phase == Input::ScriptedPhase::Down ? 1 : 0, cssX, cssY);
  });
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden) SetHidden(true);
}

WebEvents::~WebEvents() {
  Input::SetScriptedPointerRoute(nullptr);
  emscripten_html5_remove_all_event_listeners();
  current = nullptr;
}

Vector2 WebEvents::ScreenPoint(double cssX, double cssY) const {
  const double ratio = canvas_.PixelRatio();
  return Input::FromWindowPixel({static_cast<float>(cssX * ratio), static_cast<float>(cssY * ratio)});
}

void WebEvents::PointerDown(double cssX, double cssY) {
  lastPoint_ = ScreenPoint(cssX, cssY);
  Input::QueuePointerDown(lastPoint_);
}

void WebEvents::PointerMove(double cssX, double cssY) {
  lastPoint_ = ScreenPoint(cssX, cssY);
  Input::QueuePointerMove(lastPoint_);
}

void WebEvents::PointerUp(double cssX, double cssY) {
  lastPoint_ = ScreenPoint(cssX, cssY);
  Input::QueuePointerUp(lastPoint_);
}

void WebEvents::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    // A release after the page is gone never arrives; end the press where it was.
    if (finger != NoFinger || mouseHeld) {
      finger = NoFinger;
      mouseHeld = false;
      Input::QueuePointerUp(lastPoint_);
    }
  } else {
    resumed_ = true;
  }
  host_.SetPaused(hidden);
}

bool WebEvents::TakeResumed() {
  const bool was = resumed_;
  resumed_ = false;
  return was;
}

void WebEvents::FollowTextField(bool focused) {
  if (focused == keyboardShown_) return;
  keyboardShown_ = focused;
  quarvel_keyboard_show(focused ? 1 : 0);
}

void WebEvents::Back() {
  Input::QueueKeyDown(Key::Escape);
  Input::QueueKeyUp(Key::Escape);
}

}  // namespace engine
