namespace vtl {}
