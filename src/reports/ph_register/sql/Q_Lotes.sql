SELECT /*PRG#8431*/ DISTINCT T.LOTE
  FROM (SELECT X.LOTE, X.ID_HISTORICO_ABERTURA_CAMARA
          FROM (SELECT L.SEQUENCIA LOTE,
                       I.ID_HISTORICO_ABERTURA_CAMARA
                  FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
                       NIVRA_PEC.REGISTRO_ABATE R,
                       NIVRA_PEC.LOTE_ABATE L,
                       NIVRA_PEC.DIA D,
                       NIVRA_PEC.DESTINO_ABATE DA,
                       NIVRA_PEC.TIPIFICACAO_GADO T,
                       NIVRA_PEC.PARAMETROS P
                 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                   AND R.ID_DIA = D.ID_DIA (+)
                   AND DA.ID_DESTINO_ABATE = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)
                   AND R.ID_TIPIFICACAO = T.ID_TIPIFICACAO_GADO
                   AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
                   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
                   AND (((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX')) OR
                        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX')) OR
                        (:SITUACAO = 2))
                   AND (((:FILTRARPROCEDENCIA = 1) AND (DA.SIGLA IN (SELECT CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3))) OR
                        (:FILTRARPROCEDENCIA = 0))
                   AND (((:FILTRARLOTE = 1) AND (L.SEQUENCIA IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4))) OR
                        (:FILTRARLOTE = 0))
                   and i.banda = 1
                UNION ALL
                SELECT L.SEQUENCIA LOTE,
                       I.ID_HISTORICO_ABERTURA_CAMARA
                  FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
                       NIVRA_PEC.REGISTRO_ABATE R,
                       NIVRA_PEC.LOTE_ABATE L,
                       NIVRA_PEC.DIA D,
                       NIVRA_PEC.DESTINO_ABATE DA,
                       NIVRA_PEC.TIPIFICACAO_GADO T,
                       NIVRA_PEC.PARAMETROS P
                 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                   AND R.ID_DIA = D.ID_DIA (+)
                   AND DA.ID_DESTINO_ABATE = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), L.ID_DESTINO_ABATE)
                   AND R.ID_TIPIFICACAO = T.ID_TIPIFICACAO_GADO
                   AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
                   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
                   AND (((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX')) OR
                        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX')) OR
                        (:SITUACAO = 2))
                   AND (((:FILTRARPROCEDENCIA = 1) AND (DA.SIGLA IN (SELECT CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3))) OR
                        (:FILTRARPROCEDENCIA = 0))
                   AND (((:FILTRARLOTE = 1) AND (L.SEQUENCIA IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4))) OR
                        (:FILTRARLOTE = 0))
                   and i.banda = 2
               ) X,
               NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H,
               NIVRA_MAT.CAMARA C
         WHERE H.ID_CAMARA = C.ID_CAMARA
           AND H.ID_HISTORICO_ABERTURA_CAMARA = NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)
           AND H.ID_CAMARA = :ID_CAMARA) T
 ORDER BY T.LOTE
