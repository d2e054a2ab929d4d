/*
 * Sets up and tears down a Script's records. The constructor sets the default settings.
 * FreeRecords deletes every linked event and slide as well as the index arrays. BuildArrays copies
 * the two lists into arrays, in list order, for the timeline.
 */
#include "script/script.h"

#include <cstring>
#include <new>

#include "core/scene.h"

Script::Script()
    : title{},
      windowWidth(640),
      windowHeight(480),
      fullscreen(false),
      duration(0),
      musicFile{},
      musicIsModule(false),
      start(0),
      eventList{nullptr, nullptr, 0},
      slideList{nullptr, nullptr, 0},
      events(nullptr),
      eventCount(0),
      slides(nullptr),
      slideCount(0),
      compiling(nullptr)
{
    // This default title stays until a windowtitle line replaces it.
    CopyName(title, sizeof title, "Quorvex 2");
}

Script::~Script() { FreeRecords(); }

void Script::FreeRecords()
{
    // next is read before the delete, because the node it comes from is gone afterwards.
    for (Event* e = eventList.head; e;) {
        Event* next = e->next;
        delete e;
        e = next;
    }
    for (Slide* s = slideList.head; s;) {
        Slide* next = s->next;
        delete s;
        s = next;
    }
    delete[] events;
    delete[] slides;
    // Failed declares are cleared as well, so instance names from an earlier compilation cannot
    // mark findings in the next one.
    failedDeclares.clear();
    eventList = EventList{nullptr, nullptr, 0};
    slideList = SlideList{nullptr, nullptr, 0};
    events = nullptr;
    slides = nullptr;
    eventCount = 0;
    slideCount = 0;
}

void Script::BuildArrays()
{
    // At least one slot is requested, so an empty list still yields a non-null array with a count
    // of 0.
    Event** newEvents = new (std::nothrow) Event*[eventList.count > 0 ? eventList.count : 1];
    Slide** newSlides = new (std::nothrow) Slide*[slideList.count > 0 ? slideList.count : 1];
    if (!newEvents || !newSlides) {
        // Out of memory: the timeline then sees no records rather than stale ones.
        delete[] newEvents;
        delete[] newSlides;
        delete[] events;
        delete[] slides;
        events = nullptr;
        slides = nullptr;
        eventCount = 0;
        slideCount = 0;
        return;
    }
    int32_t n = 0;
    for (Event* e = eventList.head; e; e = e->next)
        newEvents[n++] = e;
    int32_t m = 0;
    for (Slide* s = slideList.head; s; s = s->next)
        newSlides[m++] = s;
    // The old arrays are released only after the new ones have been filled, so a failed allocation
    // above never leaves dangling pointers behind.
    delete[] events;
    delete[] slides;
    events = newEvents;
    eventCount = n;
    slides = newSlides;
    slideCount = m;
}
