// Placeholder so that a source folder without code yet still forms a library.
