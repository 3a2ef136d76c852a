-- a comment
/* (+) WHERE */ SELECT 'a (+) ''x''' T, DECODE(NULL, NULL, 'n') FROM DUAL