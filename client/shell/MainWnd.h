// The client's main module: application start, the game window, its window procedure and the mouse helpers.
#pragma once

#include "platform/win32/Windows.h"

#include <memory>
#include <string>

class CBaseObject;

extern HINSTANCE g_hInstance;
extern HWND g_hMainWnd;
extern char g_szWindowTitle[100];
extern char g_szWindowClass[100];
extern int g_nWindowWidth;
extern int g_nWindowHeight;
extern HBITMAP g_hBackgroundBitmap;
extern std::weak_ptr<CBaseObject> gHoverObject;
extern unsigned char gRightButtonDown;

int AppInit(HINSTANCE instance, int showCommand);
// Where the main window of that outer size stands: centred with the side chat window that stands right of it on a
// screen wide enough, its left edge and title bar on the screen when it is larger than the screen.
POINT MainWindowPlace(int outerWidth, int outerHeight);
// The end of a run after a fatal report (the trace and the report are written): the worker and the sound's refill
// thread are stopped and joined, then the process leaves with kFatalExitStatus without static destructors.
[[noreturn]] void ExitAfterFatalReport();
void RegisterMainWindowClass(HINSTANCE instance);
bool CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The client size from "-size" (1024 or 800; anything else keeps the current size) and then the "Resolution"
// setting ("<width> <word> <height>"; each number that parses replaces the size, the first that fails stops).
void ApplySizeRules(int sizeParameter, const std::string& resolution, int& width, int& height);

// Mouse helpers of the window procedure.
void PaintBackground(HWND window);
void* PickObjectAtCursor(HWND window, float x, float y, UINT message);
void HoverPickAtCursor(HWND window, float x, float y);
void SetHoverObject(void* entity);
void SetCursorForObject(const std::weak_ptr<CBaseObject>& object);
bool PickGroundAtCursor(int x, int y, float out[3]);
void CameraOrbitByMouse(int x, int y);
void CameraZoomAroundPlayer(short delta);
void CameraZoomStep(short delta);
