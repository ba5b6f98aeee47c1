#include "long_run.h"

#include <fstream>
#include <sstream>

void prepareLongRun(const TempFolder& folder, int frames) {
    copyShippedData(folder);
    std::ifstream in(folder.file("data/init.txt"));
    std::stringstream config;
    config << in.rdbuf();
    std::string text = config.str();
    text.replace(text.find("width = 800"), 11, "width = 160");
    text.replace(text.find("height = 600"), 12, "height = 120");
    folder.write("data/init.txt", text);
    // Fire all the time while walking out and back and turning there and back, so lights are
    // fired, fly, rest, fade and are removed over and over; every 400-frame cycle repeats the
    // first.
    std::string script = "1 key F1 down\n2 key F1 up\n3 button left down\n";
    for (int frame = 3; frame < frames; frame += 400) {
        const std::string f = std::to_string(frame), turn = std::to_string(frame + 100),
                          back = std::to_string(frame + 200), home = std::to_string(frame + 300);
        script += f + " key W down\n" + turn + " key W up\n" + turn + " mouse 300 0\n" + back +
                  " key S down\n" + home + " key S up\n" + home + " mouse -300 0\n";
    }
    folder.write("script.txt", script);
}

std::string longRunArguments(int frames) {
    return "--frame-time 0.02 --seed 11 --frames " + std::to_string(frames) +
           " --script script.txt";
}
