#pragma once
// Runs an album print job on a worker thread that paints on the printer,
// while a modal progress dialog with Cancel keeps the rest of the program
// responsive; returns once the job has ended. The printer belongs to the
// worker until then: nothing else may touch it (a print preview's printer
// included: the preview waits in this call).

#include "AlbumPrintPages.h"

class QPrinter;
class QWidget;

// False when the job was cancelled or the printer could not be painted on.
bool runAlbumPrint(QWidget *parent, QPrinter *printer, const albumprint::Job &job);
