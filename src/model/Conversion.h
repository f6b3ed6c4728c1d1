#pragma once
// Converting a whole model to another target definition (the designer's
// Translate). The designer control forwards to it and shows the report.

class TModelHolder;
class TSchema2;
class TWriterObject;

// Converts the model of Designer to Dest: domains, then the sequences and
// generators, then every object of the main page; Dest then becomes the
// model's definition, both model dates become today, the model counts as
// modified and the main page is active. What had to change goes to Writer
// (may be none). The work is done on a copy of the model, so a conversion
// that fails leaves Designer exactly as it was and raises the error.
void TranslateModel(TModelHolder& Designer, TSchema2& Dest, TWriterObject* Writer);
