// The points at which the user interface (menus, text, help panel, light markers, screenshot
// key) joins the start-up sequence and the frame sequence of the Application.
#pragma once

class Application;

// Start-up points, in the order start() reaches them; false fails the start-up.
void startupPointA(Application& app);
bool startupPointB(Application& app);
bool startupPointC(Application& app);
void startupPointD(Application& app);
bool startupPointE(Application& app);

// Frame points, in the order runFrame() reaches them.
void framePointA(Application& app);
void framePointB(Application& app);
// Runs only in frames with the menu hidden, before the camera moves.
void framePointC(Application& app);
void framePointD(Application& app);
// True when the frame has already been presented here (the screenshot key), so runFrame
// must not present it again.
bool framePointE(Application& app);
