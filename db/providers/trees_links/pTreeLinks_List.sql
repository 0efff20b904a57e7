-- right: login
-- macro tablename: words matgroup services disccardgrp pricetypes
-- macro idfield: words grpid svcid ptypeid
-- macro parentfield: words pid pptypeid
select %idfield as id, %parentfield as parentid from %tablename order by 1
