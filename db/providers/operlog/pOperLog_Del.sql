-- right: TfmOperLog delete
delete from operlog where opid = :opid
