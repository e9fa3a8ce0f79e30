// A link to a screen of the open workspace: a real address (it can be opened in a new tab or
// copied), followed in place on a plain click.
//
//   <RouteLink to={{ view: 'note', visitId: visit.id }}>Visit 2</RouteLink>

import type { MouseEvent, ReactNode } from 'react';
import { pathOf } from '../app/routes';
import { useWorkspace, type Route } from '../app/workspace';

export function RouteLink({
  to,
  children,
  className,
}: {
  to: Route;
  children: ReactNode;
  className?: string;
}) {
  const { go } = useWorkspace();
  const follow = (event: MouseEvent<HTMLAnchorElement>) => {
    if (event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) {
      return;
    }
    event.preventDefault();
    go(to);
  };
  return (
    <a href={pathOf(to)} onClick={follow} className={className}>
      {children}
    </a>
  );
}
